// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* pc::Keyboard over the BIOS keyboard service, INT 16h: the standard
 * functions 01h (peek) and 00h (read), not the enhanced-keyboard ones. */
#pragma once

#include <cstdint>

#include "pc/keyboard.h"

namespace dosbuild {

class BiosKeyboard final : public pc::Keyboard {
 public:
  bool KeyPending() override;
  uint16_t ReadKey() override;
};

// Function 05h: puts a keystroke into the BIOS queue as if it was typed.
// Returns false when the queue is full.
bool StuffKey(uint16_t key);

}  // namespace dosbuild
