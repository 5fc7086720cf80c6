// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's pauses and its key wait. The pauses count ticks of the
 * PC's time-of-day counter; none of them looks at the keyboard, and the key
 * wait first throws away what was typed ahead. Between two readings they
 * let the platform idle, so a build that can sleep does. */
#pragma once

#include <cstdint>

namespace vq {

class Console;

// How a key wait ended.
enum class KeyWait : uint8_t {
  kKey,
  // Redirected input ended instead: the caller decides what follows.
  kInputEnded,
};

// Discards every keystroke waiting in the keyboard queue.
void FlushKeyboard(Console& console);
// Pauses for count ticks (0 to 65535).
void WaitTicks(Console& console, int16_t count);
// Pauses for count seconds of 18 ticks each.
void WaitSeconds(Console& console, int16_t count);
// Discards the type-ahead, then waits for one fresh keystroke and drops it.
[[nodiscard]] KeyWait WaitForKey(Console& console);

}  // namespace vq
