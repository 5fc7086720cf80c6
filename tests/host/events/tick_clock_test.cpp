// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/tick_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kSecond = 1'000'000'000;

TEST(TickClock, TicksCountFromMidnightAt1193180Over65536ASecond) {
  struct {
    int64_t ns;
    uint32_t want;
  } cases[] = {
      {0, 0},
      {54'925'000, 0},                 // a tick is 54.9254 ms
      {54'926'000, 1},
      {kSecond, 18},
      {3600 * kSecond, 65543},         // 18.2065 * 3600
      {12 * 3600 * kSecond, 786520},
      {host::kNanosecondsPerDay - 1, pc::kTicksPerDay - 1},
      {host::kNanosecondsPerDay, 0},   // midnight: the count starts again
      {host::kNanosecondsPerDay + kSecond, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ns);
    EXPECT_EQ(host::TicksAt(c.ns), c.want);
  }
}

TEST(TickClock, NextTickIsTheFirstMomentTheCountChanges) {
  for (int64_t ns : {int64_t{0}, 54'926'000 * int64_t{7} + 3, 3600 * kSecond + 17,
                     host::kNanosecondsPerDay - 30'000'000}) {
    SCOPED_TRACE(ns);
    int64_t next = host::NextTickAt(ns);
    EXPECT_GT(next, ns);
    EXPECT_NE(host::TicksAt(next), host::TicksAt(ns));
    EXPECT_EQ(host::TicksAt(next - 1), host::TicksAt(ns));
  }
  // The day's last tick ends at midnight.
  EXPECT_EQ(host::NextTickAt(host::kNanosecondsPerDay - 1), host::kNanosecondsPerDay);
}

TEST(TickClock, TimeOfDayHasHundredths) {
  pc::TimeOfDay time = host::TimeOfDayAt((13 * 3600 + 5 * 60 + 9) * kSecond + 509'000'000);
  EXPECT_EQ(time.hour, 13);
  EXPECT_EQ(time.minute, 5);
  EXPECT_EQ(time.second, 9);
  EXPECT_EQ(time.hundredths, 50);
}

class RecordingWaiter final : public host::Waiter {
 public:
  void WaitUntil(int64_t deadline, bool until_key) override {
    deadlines.push_back(deadline);
    keys.push_back(until_key);
  }
  std::vector<int64_t> deadlines;
  std::vector<bool> keys;
};

TEST(TickClock, AdvancesWithTheMonotonicClockAndIdlesToTheNextTick) {
  int64_t monotonic = 5'000 * kSecond;
  RecordingWaiter waiter;
  // Started at 23:59:59.5 local time.
  host::TickClock clock(host::kNanosecondsPerDay - kSecond / 2, monotonic,
                        [&monotonic] { return monotonic; }, waiter);
  EXPECT_EQ(clock.Ticks(), pc::kTicksPerDay - 10);
  EXPECT_EQ(clock.Now().hour, 23);
  monotonic += kSecond;  // past midnight
  EXPECT_EQ(clock.Ticks(), 9u);
  EXPECT_EQ(clock.Now().hour, 0);
  EXPECT_EQ(clock.Now().hundredths, 50);

  clock.Idle(pc::Waiting::kTick, 1);
  clock.Idle(pc::Waiting::kKey, pc::kNoTickLimit);
  clock.Idle(pc::Waiting::kKey, 8);
  clock.Idle(pc::Waiting::kTick, 36);
  ASSERT_EQ(waiter.deadlines.size(), 4u);
  EXPECT_EQ(waiter.keys, (std::vector<bool>{false, true, true, false}));
  // A key wait with no tick to end it sleeps until a key comes.
  EXPECT_EQ(waiter.deadlines[1], host::kNoDeadline);
  int64_t wait = waiter.deadlines[0] - monotonic;
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, 54'926'000);
  // Told the length of the pause, the clock sleeps through all of it.
  EXPECT_GT(waiter.deadlines[3] - waiter.deadlines[0], 35 * 54'925'000);
  EXPECT_LT(waiter.deadlines[3] - waiter.deadlines[0], 35 * 54'926'000);
  monotonic = waiter.deadlines[2];
  EXPECT_EQ(clock.Ticks(), 17u);
  monotonic = waiter.deadlines[3] - 1;
  EXPECT_EQ(clock.Ticks(), 44u);
  monotonic = waiter.deadlines[0];
  EXPECT_EQ(clock.Ticks(), 10u);
}

// Wrong by one tick, a pause would end a tick early or late; across
// midnight the step from the last tick to 0 is one step like any other.
TEST(TickClock, StepsAheadEndAtTheFirstMomentOfTheirTick) {
  struct {
    int64_t ns;
    uint32_t steps;
    uint32_t want_ticks;
  } cases[] = {
      {0, 1, 1},
      {kSecond, 36, 54},
      {3600 * kSecond + 17, 65535, 131078},
      {host::kNanosecondsPerDay - kSecond, 19, 0},
      {host::kNanosecondsPerDay - kSecond, 21, 2},
      {host::kNanosecondsPerDay - 1, 1, 0},
      {5 * kSecond, 65535u * 18, 91 + 65535u * 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    int64_t end = host::TickStepsAt(c.ns, c.steps);
    EXPECT_EQ(host::TicksAt(end), c.want_ticks);
    EXPECT_NE(host::TicksAt(end - 1), c.want_ticks);
  }
  EXPECT_EQ(host::TickStepsAt(1234567, 1), host::NextTickAt(1234567));
}

}  // namespace
