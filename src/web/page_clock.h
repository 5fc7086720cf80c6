// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The 18.2 Hz tick counter as the page keeps it. The counter moves only
// when a wait ends, to the value the page read from performance.now() then,
// so a replayed run reads the very same ticks. The time of day follows the
// counter, or stands still at a set time (for screens that must not depend
// on when they were made).
//
// Unwatched (the tale told as text, for "Save the tale as text"), nobody
// sees the screen, so as in the terminal build with its output redirected
// each pause ends at once, the counter jumping to its end, and each key
// wait finds a key.
#pragma once

#include "pc/clock.h"
#include "web/page_keyboard.h"

namespace web {

class PageClock final : public pc::Clock {
 public:
  PageClock(uint32_t start_ticks, bool time_stands, pc::TimeOfDay standing_time)
      : ticks_(start_ticks % pc::kTicksPerDay), time_stands_(time_stands), standing_(standing_time) {}

  // Waits end at once from now on; key waits find a key in keyboard.
  void Unwatched(PageKeyboard& keyboard) { unwatched_keys_ = &keyboard; }

  uint32_t Ticks() override { return ticks_; }
  pc::TimeOfDay Now() override;
  void Idle(pc::Waiting what, uint32_t ticks) override;

 private:
  uint32_t ticks_;
  PageKeyboard* unwatched_keys_ = nullptr;
  bool time_stands_;
  pc::TimeOfDay standing_;
};

}  // namespace web
