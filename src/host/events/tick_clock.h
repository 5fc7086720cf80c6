// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The PC's clock on the host: the BIOS tick counter (1,193,180 / 65,536
// ticks a second since midnight) and the DOS time of day, both from the
// local time read once at start and carried on by the monotonic clock, so
// that setting the wall clock meanwhile makes no jump. Idle() sleeps until
// the tick the wait ends at (a key wait: until a key comes), watching input
// and signals meanwhile.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/clock.h"

namespace host {

inline constexpr int64_t kNanosecondsPerDay = 86'400'000'000'000;

int64_t MonotonicNanoseconds();
// The local time of day now, in ns since local midnight.
int64_t LocalNanosecondsSinceMidnight();

// For a time in ns since some midnight (later days included): the tick
// count, the time of day, and the first moment at which the count changes.
uint32_t TicksAt(int64_t ns);
pc::TimeOfDay TimeOfDayAt(int64_t ns);
int64_t NextTickAt(int64_t ns);
// The first moment at which the count has stepped steps times after ns (the
// step from the day's last tick to 0 is one of them).
int64_t TickStepsAt(int64_t ns, uint32_t steps);

// A wait without an end in time: only a key (or a signal) ends it.
inline constexpr int64_t kNoDeadline = INT64_MAX;

// Sleeps until a moment of the monotonic clock (kNoDeadline: none); with
// until_key it ends as soon as a keystroke is queued.
class Waiter {
 public:
  virtual void WaitUntil(int64_t monotonic_deadline, bool until_key) = 0;

 protected:
  ~Waiter() = default;
};

class TickClock final : public pc::Clock {
 public:
  // local_at_start: ns since local midnight at the moment monotonic_ns()
  // read monotonic_at_start.
  TickClock(int64_t local_at_start, int64_t monotonic_at_start,
            std::function<int64_t()> monotonic_ns, Waiter& waiter);

  uint32_t Ticks() override;
  pc::TimeOfDay Now() override;
  void Idle(pc::Waiting what, uint32_t ticks) override;

 private:
  int64_t LocalNow() const;

  int64_t local_at_start_;
  int64_t monotonic_at_start_;
  std::function<int64_t()> monotonic_ns_;
  Waiter& waiter_;
};

}  // namespace host
