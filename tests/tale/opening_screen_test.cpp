// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The opening screen from fixed times of day, compared cell by cell with a
// screen built here from the generator's definition, the speck tables, the
// frames' drawing order and the notice texts where they are placed.
#include "tale/opening_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/screen_paper.h"
#include "screen/console.h"
#include "support/fake_pc.h"

namespace {

using screen_test::Cells;
using screen_test::Colour;
using screen_test::Paper;

struct Speck {
  int row;
  int column;
  uint8_t character;
  int colour;
};

struct SpeckField {
  std::vector<Speck> specks;
  uint32_t final_state;
};

// The generator as defined: the seed from the upper four bytes of the
// time text read as a double, a 24-bit linear congruence, and the whole
// part of the single-precision product with the factor.
SpeckField SpecksFor(const std::string& time_text) {
  const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(time_text[i])); };
  uint32_t state = 0x050000;
  state = (state & 0xFF) | ((byte(4) ^ byte(6)) << 8) | ((byte(5) ^ byte(7)) << 16);
  const auto draw = [&](int factor) {
    state = static_cast<uint32_t>((uint64_t{state} * 0xFD43FD + 0xC39EC3) & 0xFFFFFF);
    float x = static_cast<float>(state) / 16777216.0f;
    float product = x * static_cast<float>(factor);
    return static_cast<int>(product);
  };
  const int colours[] = {27, 1, 15, 31, 3};
  const uint8_t characters[] = {249, 46, 250, 249, 46};
  SpeckField field;
  for (int pass = 1; pass <= 200; ++pass) {
    int a = draw(6), r = draw(24), c = draw(80), d = draw(6);
    if (a && r && c && d) field.specks.push_back({r, c, characters[a - 1], colours[d - 1]});
  }
  field.final_state = state;
  return field;
}

// A double frame in red and the blanks it writes right of itself, as the
// frames lay them out for these two boxes.
void PaintRedFrame(Paper& screen, int top, int bottom, int left, int right) {
  screen.Fill(top, left, left, 201, 4).Fill(top, left + 1, right - 1, 205, 4).Fill(top, right, right, 187, 4);
  for (int row = top + 1; row < bottom; ++row) {
    screen.Fill(row, left, left, 186, 4).Fill(row, right, right, 186, 4);
  }
  screen.Fill(bottom, left, left, 200, 4).Fill(bottom, left + 1, right - 1, 205, 4)
      .Fill(bottom, right, right, 188, 4);
}

Cells ExpectedOpening(const std::string& time_text) {
  Cells blank;
  for (auto& row : blank) row.fill(pc::Cell{' ', 7});
  Paper screen(blank);
  SpeckField field = SpecksFor(time_text);
  int header_colour = 7;
  for (const Speck& speck : field.specks) {
    screen.Fill(speck.row, speck.column, speck.column, speck.character, speck.colour);
    header_colour = speck.colour;
  }
  screen.At(2, 1, header_colour, "Evaluator").Then(header_colour, std::string(52, ' '))
      .Then(header_colour, "(c) 1992 Hollowmere");
  EXPECT_EQ(screen.column(), 81);

  PaintRedFrame(screen, 3, 5, 32, 43);
  screen.Fill(5, 44, 46, ' ', 4);
  screen.At(4, 34, 12, "VOLQUILL");
  PaintRedFrame(screen, 7, 22, 20, 58);
  for (int row = 8; row <= 20; ++row) screen.Fill(row, 59, 61, ' ', 4);
  screen.Fill(22, 59, 61, ' ', 4);

  screen.At(8, 24, 4, "Thanks for evaluating ").Then(12, "VOLQUILL").Then(4, ".");
  screen.At(10, 22, 4, "This is the first in a coming series");
  screen.At(11, 22, 4, "of ").Then(12, "QUILL").Then(4, " utilities ").Then(4, "by Hollowmere.");
  screen.At(13, 22, 4, "Designed to take some of the ");
  screen.At(14, 22, 4, "'Boredom' out of utilities, these");
  screen.At(15, 22, 4, "will present your information in a");
  screen.At(16, 22, 4, "quill-book format....  coming soon");
  screen.At(17, 22, 4, "will be:");
  screen.At(19, 22, 12, "ENTQUILL, BRAQUILL ").Then(4, "and").Then(12, " CORQUILL").Then(4, "!");
  screen.At(21, 22, 4, "Please read the ").Then(12, "VOLQUILL").Then(4, " docs.");
  screen.At(23, 32, 15, "Version 1.0");
  return screen.cells();
}

std::string TwoDigits(int value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// hh:mm:ss, as the console gives the time of day.
std::string TimeText(pc::TimeOfDay time) {
  return TwoDigits(time.hour).append(":").append(TwoDigits(time.minute)).append(":").append(
      TwoDigits(time.second));
}

// One start of the program up to the end of the opening screen.
struct OpeningRun {
  explicit OpeningRun(pc::TimeOfDay time) {
    platform.clock.set_time(time);
    platform.clock.set_ticks(1000);
    console.StartUp();
    vq::ShowOpeningScreen(console);
  }
  fake::EmptyDos dos;
  fake::FakePlatform platform{dos};
  vq::Console console{platform.pc()};
  const Cells& screen() const { return platform.screen.cells(); }
};

const pc::TimeOfDay kTimes[] = {
    {12, 34, 56, 0}, {0, 0, 0, 0}, {23, 59, 59, 0}, {10, 21, 37, 0}, {8, 5, 9, 0}, {17, 42, 3, 0},
};

TEST(OpeningScreen, IsTheScreenItsTablesDescribeForEachTimeOfDay) {
  for (const pc::TimeOfDay& time : kTimes) {
    SCOPED_TRACE(TimeText(time));
    OpeningRun run(time);
    EXPECT_TRUE(screen_test::SameScreen(run.screen(), ExpectedOpening(TimeText(time))));
  }
}

TEST(OpeningScreen, EndsInBrightWhiteOnRow24AfterNinetyTicksAndEightHundredDraws) {
  for (const pc::TimeOfDay& time : kTimes) {
    SCOPED_TRACE(TimeText(time));
    OpeningRun run(time);
    EXPECT_EQ(run.console.Foreground(), 15);
    EXPECT_EQ(run.console.Background(), 0);
    EXPECT_EQ(run.console.Row(), 24);
    EXPECT_EQ(run.console.Column(), 1);
    EXPECT_EQ(run.platform.clock.Ticks(), 1090u);
    EXPECT_EQ(run.console.RandomState(), SpecksFor(TimeText(time)).final_state);
  }
}

TEST(OpeningScreen, RoundsTheSecondsOfTheTimeOfDayBeforeSeeding) {
  OpeningRun run({13, 5, 9, 50});
  EXPECT_TRUE(screen_test::SameScreen(run.screen(), ExpectedOpening("13:05:10")));
}

TEST(OpeningScreen, StartsThatAgreeInTheMinutesLastDigitAndTheSecondsShowTheSameField) {
  OpeningRun first({10, 21, 37, 0});
  OpeningRun again({10, 21, 37, 0});
  OpeningRun same_tail({13, 51, 37, 0});
  OpeningRun other_minute({10, 22, 37, 0});
  OpeningRun other_second({10, 21, 38, 0});
  EXPECT_TRUE(screen_test::SameScreen(again.screen(), first.screen()));
  EXPECT_TRUE(screen_test::SameScreen(same_tail.screen(), first.screen()));
  EXPECT_NE(other_minute.screen(), first.screen());
  EXPECT_NE(other_second.screen(), first.screen());
}

TEST(OpeningScreen, SpecksFallOnlyOnRowsOneToTwentyThreeAndColumnsOneToSeventyNine) {
  for (int second = 0; second < 60; ++second) {
    SCOPED_TRACE(second);
    OpeningRun run({9, 30, static_cast<uint8_t>(second), 0});
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(run.platform.screen.at(24, column), (pc::Cell{' ', 7})) << "row 24 col " << column;
      EXPECT_EQ(run.platform.screen.at(25, column), (pc::Cell{' ', 7})) << "row 25 col " << column;
    }
    for (int row = 1; row <= 23; ++row) {
      if (row == 2) continue;  // the header line
      EXPECT_EQ(run.platform.screen.at(row, 80), (pc::Cell{' ', 7})) << "row " << row;
    }
  }
}

TEST(OpeningScreen, TheHeaderTakesTheLastSpecksColourBlinkingOnesIncluded) {
  std::set<int> header_colours;
  for (int second = 0; second < 60; ++second) {
    pc::TimeOfDay time{9, 30, static_cast<uint8_t>(second), 0};
    SCOPED_TRACE(TimeText(time));
    SpeckField field = SpecksFor(TimeText(time));
    ASSERT_FALSE(field.specks.empty());
    int want = field.specks.back().colour;
    OpeningRun run(time);
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(run.platform.screen.at(2, column).attribute, Colour(want)) << "column " << column;
    }
    header_colours.insert(want);
  }
  // The minute's sixty starts reach every speck colour, the blinking ones too.
  EXPECT_EQ(header_colours, (std::set<int>{1, 3, 15, 27, 31}));
}

TEST(OpeningScreen, LeavesSpecksInsideTheBoxesAndBlanksRightOfTheMessageBox) {
  OpeningRun run({12, 34, 56, 0});
  for (int row = 8; row <= 22; ++row) {
    for (int column = 59; column <= 61; ++column) {
      if (row == 21) continue;
      EXPECT_EQ(run.platform.screen.at(row, column), (pc::Cell{' ', 4}))
          << "row " << row << " column " << column;
    }
  }
  for (int column = 44; column <= 46; ++column) {
    EXPECT_EQ(run.platform.screen.at(5, column), (pc::Cell{' ', 4})) << "column " << column;
  }
  // Some speck inside the message box survives between the texts.
  int inside = 0;
  for (const Speck& speck : SpecksFor("12:34:56").specks) {
    if (speck.row >= 8 && speck.row <= 21 && speck.column >= 21 && speck.column <= 57 &&
        run.platform.screen.at(speck.row, speck.column).character == speck.character) {
      ++inside;
    }
  }
  EXPECT_GT(inside, 0);
}

}  // namespace
