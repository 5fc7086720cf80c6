// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The pauses and the key wait. A pause counts the steps of the tick
 * counter from its first reading rather than waiting for one exact value,
 * so that it still ends when the counter restarts at midnight or when a
 * busy host skips a reading. */
#include "screen/keyboard_wait.h"

#include "screen/console.h"

namespace vq {
namespace {

constexpr uint32_t kTicksPerSecond = 18;

void WaitForTicks(Console& console, uint32_t length) {
  if (length == 0) return;
  uint32_t previous = console.Ticks();
  uint32_t passed = 0;
  while (passed < length) {
    // Told what is left, a build that can sleep sleeps to the pause's end.
    console.Idle(pc::Waiting::kTick, length - passed);
    uint32_t now = console.Ticks();
    passed += (now + pc::kTicksPerDay - previous) % pc::kTicksPerDay;
    previous = now;
  }
}

}  // namespace

void FlushKeyboard(Console& console) { console.DiscardTypeAhead(); }

void WaitTicks(Console& console, int16_t count) {
  WaitForTicks(console, static_cast<uint16_t>(count));
}

void WaitSeconds(Console& console, int16_t count) {
  WaitForTicks(console, uint32_t{static_cast<uint16_t>(count)} * kTicksPerSecond);
}

KeyWait WaitForKey(Console& console) {
  FlushKeyboard(console);
  KeyText key = console.PollKey();
  while (key.Empty()) {
    if (console.InputEnded()) return KeyWait::kInputEnded;
    console.Idle(pc::Waiting::kKey, pc::kNoTickLimit);
    key = console.PollKey();
  }
  return KeyWait::kKey;
}

}  // namespace vq
