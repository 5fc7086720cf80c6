// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The clock as the program waits on it, keeping a soft blink in step: the
// PC's display blinks by itself (every 16 of its 70 frames a second), while
// here the cells are redrawn by the program, so each wait first brings the
// blink to the half that the tick count gives. 8 ticks shown, 8 hidden:
// 0.88 s a blink, close to the VGA's 0.91 s.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/clock.h"

namespace host {

inline constexpr uint32_t kBlinkHalfTicks = 8;

// Blinking characters show in the first half of each 16 ticks.
bool BlinkShownAt(uint32_t ticks);

class BlinkingClock final : public pc::Clock {
 public:
  // on_blink gets the half for the tick count before every Idle().
  BlinkingClock(pc::Clock& clock, std::function<void(bool shown)> on_blink);

  uint32_t Ticks() override { return clock_.Ticks(); }
  pc::TimeOfDay Now() override { return clock_.Now(); }
  void Idle(pc::Waiting what) override;

 private:
  pc::Clock& clock_;
  std::function<void(bool)> on_blink_;
};

}  // namespace host
