// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The PC keyboard on a terminal in raw mode: the keystrokes the event loop
// has made of what the terminal sent. Looking for a key lets the loop take
// in what has come meanwhile, without waiting; the loop alone reads the
// terminal.
#pragma once

#include <cstdint>

#include "host/events/event_loop.h"
#include "pc/keyboard.h"

namespace host {

class TerminalKeyboard final : public pc::Keyboard {
 public:
  explicit TerminalKeyboard(EventLoop& events) : events_(events) {}

  bool KeyPending() override;
  uint16_t ReadKey() override { return events_.NextKey(); }

 private:
  EventLoop& events_;
};

}  // namespace host
