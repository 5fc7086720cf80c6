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

void WaitForTicks(pc::Clock& clock, uint32_t length) {
  if (length == 0) return;
  uint32_t previous = clock.Ticks();
  uint32_t passed = 0;
  while (passed < length) {
    // Told what is left, a build that can sleep sleeps to the pause's end.
    clock.Idle(pc::Waiting::kTick, length - passed);
    uint32_t now = clock.Ticks();
    passed += (now + pc::kTicksPerDay - previous) % pc::kTicksPerDay;
    previous = now;
  }
}

}  // namespace

void FlushKeyboard(Console& console) {
  // Redirected input has no queue to empty: its bytes are the keys.
  if (console.InputRedirected()) return;
  pc::Keyboard& keyboard = console.Platform().keyboard;
  while (keyboard.KeyPending()) keyboard.ReadKey();
}

void WaitTicks(Console& console, const int16_t& count) {
  WaitForTicks(console.Platform().clock, static_cast<uint16_t>(count));
}

void WaitSeconds(Console& console, const int16_t& count) {
  WaitForTicks(console.Platform().clock, uint32_t{static_cast<uint16_t>(count)} * kTicksPerSecond);
}

void WaitForKey(Console& console) {
  FlushKeyboard(console);
  KeyText key = console.PollKey();
  while (key.Empty()) {
    console.Platform().clock.Idle(pc::Waiting::kKey, pc::kNoTickLimit);
    key = console.PollKey();
  }
}

}  // namespace vq
