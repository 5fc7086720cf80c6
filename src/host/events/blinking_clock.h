// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The clock as the program waits on it, keeping a soft blink in step: the
// PC's display blinks by itself (every 16 of its 70 frames a second), while
// here the cells are redrawn by the program, so each wait first brings the
// blink to the half that the tick count gives, and sleeps no further than
// the next change of half. 8 ticks shown, 8 hidden: 0.88 s a blink, close
// to the VGA's 0.91 s. Without soft blinking nothing wakes a wait for it.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/clock.h"

namespace host {

inline constexpr uint32_t kBlinkHalfTicks = 8;

// Blinking characters show in the first half of each 16 ticks.
bool BlinkShownAt(uint32_t ticks);
// Steps of the counter from ticks to the next change of half (1 to 8).
uint32_t TicksToNextHalf(uint32_t ticks);

class BlinkingClock final : public pc::Clock {
 public:
  // on_blink gets the half for the tick count before every Idle(); without
  // one (the program does not blink the cells) the waits are passed on as
  // they come.
  BlinkingClock(pc::Clock& clock, std::function<void(bool shown)> on_blink);

  uint32_t Ticks() override { return clock_.Ticks(); }
  pc::TimeOfDay Now() override { return clock_.Now(); }
  void Idle(pc::Waiting what, uint32_t ticks) override;

 private:
  pc::Clock& clock_;
  std::function<void(bool)> on_blink_;
};

}  // namespace host
