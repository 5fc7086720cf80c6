// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/blinking_clock.h"

namespace host {

bool BlinkShownAt(uint32_t ticks) { return ticks / kBlinkHalfTicks % 2 == 0; }

BlinkingClock::BlinkingClock(pc::Clock& clock, std::function<void(bool shown)> on_blink)
    : clock_(clock), on_blink_(std::move(on_blink)) {}

void BlinkingClock::Idle(pc::Waiting what) {
  if (on_blink_) on_blink_(BlinkShownAt(clock_.Ticks()));
  clock_.Idle(what);
}

}  // namespace host
