// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/blinking_clock.h"

namespace host {

bool BlinkShownAt(uint32_t ticks) { return ticks / kBlinkHalfTicks % 2 == 0; }

uint32_t TicksToNextHalf(uint32_t ticks) { return kBlinkHalfTicks - ticks % kBlinkHalfTicks; }

BlinkingClock::BlinkingClock(pc::Clock& clock, std::function<void(bool shown)> on_blink)
    : clock_(clock), on_blink_(std::move(on_blink)) {}

void BlinkingClock::Idle(pc::Waiting what, uint32_t ticks) {
  if (!on_blink_) {
    clock_.Idle(what, ticks);
    return;
  }
  uint32_t now = clock_.Ticks();
  on_blink_(BlinkShownAt(now));
  // The next half must be drawn when it comes, whatever the wait waits for.
  uint32_t to_half = TicksToNextHalf(now);
  if (ticks == pc::kNoTickLimit || ticks > to_half) ticks = to_half;
  clock_.Idle(what, ticks);
}

}  // namespace host
