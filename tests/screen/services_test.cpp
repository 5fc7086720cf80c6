// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The console's system services: the random generator and its seed, the
// text-as-double reading, the time of day, the command argument, the
// directory change and the keyboard poll.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <regex>
#include <string>

#include "screen/console.h"
#include "screen/console_rig.h"

namespace {

using rig::ConsoleRig;

TEST(Random, FiguresFromTheStartState) {
  ConsoleRig rig;
  EXPECT_EQ(rig.console.RandomState(), 0x050000u);
  float first = rig.console.Random();
  EXPECT_EQ(rig.console.RandomState(), 0xB49EC3u);
  EXPECT_EQ(first, 11837123.0f / 16777216.0f);
  EXPECT_NEAR(first, 0.70554751, 1e-8);
  EXPECT_NEAR(rig.console.Random(), 0.53342401, 1e-8);
  EXPECT_NEAR(rig.console.Random(), 0.57951861, 1e-8);
}

TEST(Random, SeedFromTheTimeText) {
  ConsoleRig rig;
  rig.console.SeedRandom(vq::TextAsDouble(rig.console, "12:34:56"));
  EXPECT_EQ(rig.console.RandomState(), 0x0C0100u);
  EXPECT_NEAR(rig.console.Random(), 0.88909548, 1e-8);
}

TEST(Random, SeedTakesOnlyTheUpperHalfAndKeepsTheLowByte) {
  ConsoleRig rig;
  rig.console.Random();  // state B49EC3: low byte C3
  uint64_t bits = 0x1122334455667788u;
  rig.console.SeedRandom(std::bit_cast<double>(bits));
  // bits 8-15: 44h xor 22h; bits 16-23: 33h xor 11h
  EXPECT_EQ(rig.console.RandomState(), 0x2266C3u);
  rig.console.SeedRandom(std::bit_cast<double>(bits ^ 0xFFFFFFFFu));
  EXPECT_EQ(rig.console.RandomState(), 0x2266C3u);
}

TEST(Random, TextAsDoubleTakesTheFirstEightBytesLowFirst) {
  ConsoleRig rig;
  double value = vq::TextAsDouble(rig.console, std::string("\x01\x02\x03\x04\x05\x06\xF0\x3F+", 9));
  EXPECT_EQ(std::bit_cast<uint64_t>(value), 0x3FF0060504030201u);
}

TEST(Random, TextAsDoubleOfAShortTextStops) {
  ConsoleRig rig;
  rig.Start();
  EXPECT_EQ(rig.Run([&] { vq::TextAsDouble(rig.console, "1234567"); }), 1);
  EXPECT_TRUE(std::regex_search(rig.Row(2), std::regex("^Illegal function call in module VOLQUILL")))
      << rig.Row(2);
}

// Seeds from a fresh console (low byte 0): state bits 8-23 become k.
double SeedFor(uint32_t k) { return std::bit_cast<double>(uint64_t{k} << 32); }

TEST(Random, RandomWholeRoundsTheProductToSinglePrecision) {
  struct {
    const char* name;
    uint32_t seed;
    int draws_before;
    int16_t factor;
    int16_t want;
  } cases[] = {
      // state 13981013: 6 x state is 2 below 5 x 2^24, within half a unit
      // of the single's 24 bits, so the product is 5.0 exactly.
      {"factor 6 at the boundary", 38514, 2, 6, 5},
      // state 16078165: 24 x state rounds up to 23.
      {"factor 24 at the boundary", 13938, 2, 24, 23},
      // state 14791619: 32767 x state / 2^24 is 28888.99998...
      // state 7689557: 24 x state lies exactly halfway between two singles;
      // to even is upward, onto 11.
      {"factor 24, a tie at the boundary", 46706, 2, 24, 11},
      {"factor 32767 at the boundary", 505, 0, 32767, 28889},
      {"factor 80 from the start state", 0, 0, 80, 56},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    if (c.seed != 0) rig.console.SeedRandom(SeedFor(c.seed));
    for (int i = 0; i < c.draws_before; ++i) rig.console.Random();
    EXPECT_EQ(rig.console.RandomWhole(c.factor), c.want);
  }
}

TEST(Random, RandomWholeAgreesWithAFloatProduct) {
  ConsoleRig rig;
  ConsoleRig mirror;
  for (int i = 0; i < 20000; ++i) {
    int16_t factor = static_cast<int16_t>(1 + (i * 7919) % 32767);
    volatile float product = mirror.console.Random() * static_cast<float>(factor);
    ASSERT_EQ(rig.console.RandomWhole(factor), static_cast<int16_t>(product)) << i;
  }
}

TEST(TimeText, RoundsTheHundredths) {
  struct {
    pc::TimeOfDay now;
    const char* want;
  } cases[] = {
      {{13, 5, 9, 50}, "13:05:10"}, {{13, 5, 9, 49}, "13:05:09"}, {{0, 0, 0, 0}, "00:00:00"},
      {{9, 59, 59, 50}, "10:00:00"}, {{12, 34, 59, 99}, "12:35:00"},
      {{23, 59, 59, 50}, "00:00:00"}, {{23, 59, 59, 49}, "23:59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    ConsoleRig rig;
    rig.platform.clock.set_time(c.now);
    EXPECT_EQ(rig.console.TimeText().View(), c.want);
  }
}

TEST(CommandArgument, BlanksCaseAndEnd) {
  struct {
    std::string tail;
    std::string want;
  } cases[] = {
      {" a: ", "A: "},
      {"    ", ""},
      {"", ""},
      {"\ta:", "\tA:"},
      {"  b:\\sub dir ", "B:\\SUB DIR "},
      {"x\ry", "X"},
      {std::string("q\0r", 3), "Q"},
      {"\x81z", "\x81Z"},
      {std::string(130, 'k'), std::string(127, 'K')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    ConsoleRig rig;
    rig.platform.process.set_tail(c.tail);
    EXPECT_EQ(std::string(rig.console.CommandArgument().View()), c.want);
  }
}

// A DOS whose directory change answers as told and records the path.
class DirectoryDos final : public pc::Dos {
 public:
  uint8_t CurrentDrive() override { return 2; }
  void SelectDisk(uint8_t) override {}
  uint8_t* GetTransferArea() override { return area_; }
  void SetTransferArea(uint8_t* area) override { area_ = area; }
  pc::DiskFree GetDiskFree(uint8_t) override { return {}; }
  uint16_t GetAttributes(const char*, uint16_t&) override { return pc::kFileNotFound; }
  uint16_t SetAttributes(const char*, uint16_t) override { return pc::kFileNotFound; }
  uint16_t GetCurrentDirectory(uint8_t, char* buffer, int) override {
    buffer[0] = 0;
    return 0;
  }
  uint16_t ChangeDirectory(const char* path) override {
    path_.assign(path, std::strlen(path) + 1);
    return answer;
  }
  uint16_t FindFirst(const char*, uint16_t) override { return pc::kNoMoreFiles; }
  uint16_t FindNext() override { return pc::kNoMoreFiles; }
  void SetCriticalErrorHandler(pc::CriticalErrorHandler*) override {}

  uint16_t answer = 0;
  const std::string& path() const { return path_; }

 private:
  uint8_t default_area_[128] = {};
  uint8_t* area_ = default_area_;
  std::string path_;
};

TEST(ChangeDirectory, HandsThePathWithItsNul) {
  DirectoryDos dos;
  fake::FakePlatform platform(dos);
  vq::Console console(platform.pc());
  console.StartUp();
  console.ChangeDirectory("\\GAMES");
  EXPECT_EQ(dos.path(), std::string("\\GAMES\0", 7));
  std::string deep = "\\" + std::string(4000, 'D');
  console.ChangeDirectory(deep);
  EXPECT_EQ(dos.path(), deep + '\0');
}

TEST(ChangeDirectory, RefusalsStop) {
  struct {
    uint16_t answer;
    const char* message;
  } cases[] = {
      {pc::kAccessDenied, "Path/File access error"},
      {pc::kPathNotFound, "Path not found"},
      {15, "Path not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    DirectoryDos dos;
    dos.answer = c.answer;
    fake::FakePlatform platform(dos);
    vq::Console console(platform.pc());
    console.StartUp();
    EXPECT_EQ(platform.Run([&] { console.ChangeDirectory("\\NOPE"); }), 1);
    EXPECT_EQ(platform.screen.RowBytes(2).rfind(std::string(c.message) + " in module VOLQUILL", 0), 0u)
        << platform.screen.RowBytes(2);
  }
}

TEST(ChangeDirectory, APathBeyondTheTextSpaceStops) {
  DirectoryDos dos;
  fake::FakePlatform platform(dos);
  vq::Console console(platform.pc());
  console.StartUp();
  std::string huge(pc::kCurrentDirectoryCapacity + 2, 'p');
  EXPECT_EQ(platform.Run([&] { console.ChangeDirectory(huge); }), 1);
  EXPECT_EQ(platform.screen.RowBytes(2).rfind("Out of string space in module VOLQUILL", 0), 0u);
  EXPECT_EQ(dos.path(), "");
}

TEST(PollKey, KeysAsTexts) {
  struct {
    const char* name;
    std::vector<uint16_t> queue;
    std::string want;
    size_t left;
  } cases[] = {
      {"nothing waiting", {}, "", 0},
      {"a character key", {0x1E61}, "a", 0},
      {"F1", {0x3B00}, std::string("\0;", 2), 0},
      {"cursor up", {0x4800}, std::string("\0H", 2), 0},
      {"Ctrl+C is a character", {0x2E03}, "\x03", 0},
      {"one key at a time", {0x1E61, 0x3062}, "a", 1},
      {"the break key is dropped", {0x0000, 0x2D78}, "x", 0},
      {"only the break key", {0x0000, 0x0000}, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    rig.Start();
    for (uint16_t key : c.queue) rig.platform.keyboard.Press(key);
    EXPECT_EQ(std::string(rig.console.PollKey().View()), c.want);
    EXPECT_EQ(rig.platform.keyboard.pending(), c.left);
  }
}

TEST(PollKey, RedirectedInputGivesItsBytesThenTellsItsEnd) {
  ConsoleRig rig;
  rig.platform.process.set_stdin_redirected(true);
  rig.platform.process.set_stdin(std::string("q\0", 2));
  rig.platform.keyboard.Press('k');
  rig.Start();
  EXPECT_EQ(std::string(rig.console.PollKey().View()), "q");
  EXPECT_EQ(std::string(rig.console.PollKey().View()), std::string("\0", 1));
  EXPECT_FALSE(rig.console.InputEnded());
  EXPECT_EQ(std::string(rig.console.PollKey().View()), "");
  EXPECT_TRUE(rig.console.InputEnded());
  EXPECT_EQ(rig.platform.keyboard.pending(), 1u);
}

}  // namespace
