// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The pauses and the key wait on the virtual clock, which moves one tick
// each time the program idles: tick counts are exact.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "screen/console.h"
#include "screen/console_rig.h"
#include "screen/keyboard_wait.h"

namespace {

using rig::ConsoleRig;

TEST(Pauses, LengthsInTicks) {
  struct {
    const char* name;
    bool seconds;
    int16_t count;
    uint32_t start;
    uint64_t want_ticks;
  } cases[] = {
      {"WaitTicks 0 returns at once", false, 0, 500, 0},
      {"WaitSeconds 0 returns at once", true, 0, 500, 0},
      {"WaitTicks 1", false, 1, 500, 1},
      {"WaitTicks 3", false, 3, 500, 3},
      {"WaitSeconds 2 is 36 ticks", true, 2, 500, 36},
      {"WaitSeconds 5 is 90 ticks", true, 5, 500, 90},
      {"WaitTicks over the 16-bit wrap", false, 10, 65530, 10},
      {"WaitTicks across midnight", false, 10, pc::kTicksPerDay - 4, 10},
      {"WaitSeconds across midnight", true, 5, pc::kTicksPerDay - 30, 90},
      {"WaitSeconds ending on midnight", true, 1, pc::kTicksPerDay - 18, 18},
      {"a count is taken as unsigned", false, -1, 100, 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    rig.Start();
    rig.platform.clock.set_ticks(c.start);
    int16_t count = c.count;
    if (c.seconds) {
      vq::WaitSeconds(rig.console, count);
    } else {
      vq::WaitTicks(rig.console, count);
    }
    EXPECT_EQ(rig.platform.clock.tick_idles(), c.want_ticks);
    EXPECT_EQ(rig.platform.clock.Ticks(), (c.start + c.want_ticks) % pc::kTicksPerDay);
    EXPECT_EQ(count, c.count);
  }
}

// Told what is left, a build that can sleep sleeps to the end in one go;
// told one tick each time, it would wake 18 times a second.
TEST(Pauses, EachIdleIsToldTheTicksLeftAndAKeyWaitNoTickAtAll) {
  ConsoleRig rig;
  rig.Start();
  int16_t count = 3;
  vq::WaitTicks(rig.console, count);
  EXPECT_EQ(rig.platform.clock.idle_ticks(), (std::vector<uint32_t>{3, 2, 1}));
  rig.platform.keyboard.Press('a');
  EXPECT_EQ(vq::WaitForKey(rig.console), vq::KeyWait::kKey);
  ASSERT_EQ(rig.platform.clock.idle_ticks().size(), 4u);
  EXPECT_EQ(rig.platform.clock.idle_ticks().back(), pc::kNoTickLimit);
}

TEST(Pauses, KeysStayInTheQueue) {
  ConsoleRig rig;
  rig.Start();
  rig.platform.keyboard.Press('a');
  int16_t count = 2;
  vq::WaitSeconds(rig.console, count);
  vq::WaitTicks(rig.console, count);
  EXPECT_EQ(rig.platform.keyboard.pending(), 1u);
  EXPECT_TRUE(rig.platform.key_waits.empty());
}

TEST(FlushKeyboard, EmptiesTheQueue) {
  ConsoleRig rig;
  rig.Start();
  vq::FlushKeyboard(rig.console);
  for (uint16_t key : {0x1E61, 0x0000, 0x3B00}) rig.platform.keyboard.Press(key);
  vq::FlushKeyboard(rig.console);
  EXPECT_EQ(rig.platform.keyboard.pending(), 0u);
  EXPECT_EQ(rig.platform.clock.tick_idles(), 0u);
}

TEST(FlushKeyboard, RedirectedInputDiscardsNothing) {
  ConsoleRig rig;
  rig.platform.process.set_stdin_redirected(true);
  rig.platform.process.set_stdin("ab");
  rig.Start();
  vq::FlushKeyboard(rig.console);
  EXPECT_EQ(std::string(rig.console.PollKey().View()), "a");
}

TEST(WaitForKey, TypeAheadIsDiscardedAndAFreshKeyEndsTheWait) {
  ConsoleRig rig;
  rig.Start();
  rig.platform.keyboard.Press('a');
  rig.platform.keyboard.Press(0x4800);
  EXPECT_EQ(vq::WaitForKey(rig.console), vq::KeyWait::kKey);
  EXPECT_EQ(rig.platform.key_waits.size(), 1u);
  EXPECT_EQ(rig.platform.keyboard.read_count(), 3u);
  EXPECT_EQ(rig.platform.keyboard.pending(), 0u);
}

TEST(WaitForKey, WhichKeysEndIt) {
  struct {
    const char* name;
    std::vector<uint16_t> presses;  // one per idle of the wait
    size_t want_waits;
  } cases[] = {
      {"a character key", {0x1C0D}, 1},
      {"an extended key", {0x3B00}, 1},
      {"the break key does not", {0x0000, 0x0000, 0x2D78}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    rig.Start();
    size_t waits = 0;
    rig.platform.clock.set_on_key_wait([&] {
      if (waits == c.presses.size()) throw std::runtime_error("the wait went on after the last key");
      rig.platform.keyboard.Press(c.presses[waits++]);
    });
    EXPECT_EQ(vq::WaitForKey(rig.console), vq::KeyWait::kKey);
    EXPECT_EQ(waits, c.want_waits);
    EXPECT_EQ(rig.platform.keyboard.pending(), 0u);
  }
}

TEST(WaitForKey, RedirectedInputTakesOneByteAndTellsItsEnd) {
  ConsoleRig rig;
  rig.platform.process.set_stdin_redirected(true);
  rig.platform.process.set_stdin("x");
  rig.Start();
  EXPECT_EQ(vq::WaitForKey(rig.console), vq::KeyWait::kKey);
  EXPECT_EQ(rig.platform.clock.tick_idles(), 0u);
  EXPECT_EQ(vq::WaitForKey(rig.console), vq::KeyWait::kInputEnded);
  EXPECT_EQ(vq::WaitForKey(rig.console), vq::KeyWait::kInputEnded) << "the end stays";
  EXPECT_EQ(rig.platform.clock.tick_idles(), 0u);
}

}  // namespace
