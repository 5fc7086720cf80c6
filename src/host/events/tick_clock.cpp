// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/tick_clock.h"

#include <time.h>

namespace host {
namespace {

// A tick is 65,536 / 1,193,180 s: ticks = ns * 1,193,180 / (65,536 * 10^9).
constexpr unsigned __int128 kTickRate = 1'193'180;
constexpr unsigned __int128 kTickScale = 65'536ull * 1'000'000'000ull;

int64_t InDay(int64_t ns) {
  int64_t in_day = ns % kNanosecondsPerDay;
  return in_day < 0 ? in_day + kNanosecondsPerDay : in_day;
}

}  // namespace

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t LocalNanosecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  int64_t in_day = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) % 86400;
  return in_day * 1'000'000'000 + now.tv_nsec;
}

uint32_t TicksAt(int64_t ns) {
  // A day is 1,573,040.04 ticks; the BIOS's count restarts at 0 after
  // 1,573,040 of them. Here the last one lasts until midnight.
  auto ticks = static_cast<uint32_t>(static_cast<unsigned __int128>(InDay(ns)) * kTickRate /
                                     kTickScale);
  return ticks < pc::kTicksPerDay ? ticks : pc::kTicksPerDay - 1;
}

pc::TimeOfDay TimeOfDayAt(int64_t ns) {
  int64_t in_day = InDay(ns);
  int64_t seconds = in_day / 1'000'000'000;
  return pc::TimeOfDay{static_cast<uint8_t>(seconds / 3600),
                       static_cast<uint8_t>(seconds / 60 % 60),
                       static_cast<uint8_t>(seconds % 60),
                       static_cast<uint8_t>(in_day % 1'000'000'000 / 10'000'000)};
}

int64_t TickStepsAt(int64_t ns, uint32_t steps) {
  int64_t day_start = ns - InDay(ns);
  uint64_t target = uint64_t{TicksAt(ns)} + steps;
  int64_t day = day_start + static_cast<int64_t>(target / pc::kTicksPerDay) * kNanosecondsPerDay;
  unsigned __int128 tick = target % pc::kTicksPerDay;
  // The first ns at which the count reaches tick: ceil(tick * scale / rate).
  return day + static_cast<int64_t>((tick * kTickScale + kTickRate - 1) / kTickRate);
}

int64_t NextTickAt(int64_t ns) { return TickStepsAt(ns, 1); }

TickClock::TickClock(int64_t local_at_start, int64_t monotonic_at_start,
                     std::function<int64_t()> monotonic_ns, Waiter& waiter)
    : local_at_start_(local_at_start),
      monotonic_at_start_(monotonic_at_start),
      monotonic_ns_(std::move(monotonic_ns)),
      waiter_(waiter) {}

int64_t TickClock::LocalNow() const {
  return local_at_start_ + (monotonic_ns_() - monotonic_at_start_);
}

uint32_t TickClock::Ticks() { return TicksAt(LocalNow()); }

pc::TimeOfDay TickClock::Now() { return TimeOfDayAt(LocalNow()); }

void TickClock::Idle(pc::Waiting what, uint32_t ticks) {
  const bool until_key = what == pc::Waiting::kKey;
  int64_t deadline = kNoDeadline;
  if (!until_key || ticks != pc::kNoTickLimit) {
    int64_t local = LocalNow();
    uint32_t steps = ticks == 0 ? 1 : ticks;
    deadline = monotonic_at_start_ + (TickStepsAt(local, steps) - local_at_start_);
  }
  waiter_.WaitUntil(deadline, until_key);
}

}  // namespace host
