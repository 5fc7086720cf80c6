// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The keyboard queue filled from the page's keydown events. The script
// sends each key as the bytes a terminal would (see page/keys.js), so the
// terminal build's key parser turns them into the same keystroke words.
#pragma once

#include "host/events/key_parser.h"
#include "pc/keyboard.h"

namespace web {

class PageKeyboard final : public pc::Keyboard {
 public:
  bool KeyPending() override { return parser_.HasKey(); }
  uint16_t ReadKey() override { return parser_.NextKey(); }

  void Feed(uint8_t byte) { parser_.Feed(byte); }
  // One key's bytes are all in: a lone Esc is the Esc key.
  void EndOfKey() { parser_.Timeout(); }

 private:
  host::KeyParser parser_;
};

}  // namespace web
