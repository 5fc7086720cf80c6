// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The 18.2 Hz tick counter as the page keeps it. The counter moves only
// when a wait ends, to the value the page read from performance.now() then,
// so a replayed run reads the very same ticks. The time of day follows the
// counter, or stands still at a set time (for screens that must not depend
// on when they were made).
#pragma once

#include "pc/clock.h"

namespace web {

class PageClock final : public pc::Clock {
 public:
  PageClock(uint32_t start_ticks, bool time_stands, pc::TimeOfDay standing_time)
      : ticks_(start_ticks % pc::kTicksPerDay), time_stands_(time_stands), standing_(standing_time) {}

  uint32_t Ticks() override { return ticks_; }
  pc::TimeOfDay Now() override;
  void Idle(pc::Waiting what, uint32_t ticks) override;

 private:
  uint32_t ticks_;
  bool time_stands_;
  pc::TimeOfDay standing_;
};

}  // namespace web
