// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A console key event as the PC's keyboard service gives the key: the
// event carries the PC's own scan code (wVirtualScanCode) and the character
// typed, so no byte sequences are parsed; the word is the scan code high
// and the code page 437 character low, 0 for keys without one (function
// keys, arrows, and Alt with a key, as the BIOS gives them).
#pragma once

#include <cstdint>
#include <optional>

namespace windows {

struct ConsoleKey {
  bool down = false;
  uint16_t virtual_key = 0;  // wVirtualKeyCode
  uint16_t scan = 0;         // wVirtualScanCode
  char16_t character = 0;    // uChar.UnicodeChar
  uint32_t control = 0;      // dwControlKeyState
};

// The keystroke the event makes, if any: releases and the shift keys make
// none.
std::optional<uint16_t> KeystrokeOf(const ConsoleKey& key);

}  // namespace windows
