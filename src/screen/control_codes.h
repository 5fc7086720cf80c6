// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The control codes that printing acts upon instead of storing a
 * character: the bell, the tab, the two line ends, home, clear and the
 * four cursor moves. Every other code is a character with a glyph. */
#pragma once

#include <cstdint>

namespace vq {

enum class ControlAction : uint8_t {
  kPrintable,
  kBell,
  kTab,
  kLineEnd,
  kHome,
  kClearWindow,
  kRight,
  kLeft,
  kUp,
  kDown,
};

// kPrintable for every code that is not in the table.
ControlAction ControlActionOf(uint8_t code);

}  // namespace vq
