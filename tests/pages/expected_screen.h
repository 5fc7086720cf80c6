// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Expected screens for whole-screen comparisons: a copy of the cells that a
// test paints text onto, piece by piece, as a screen table lays it out, and
// a comparison of all 2000 cells that names every cell that differs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "host/terminal/screen_model.h"
#include "support/fake_pc.h"

namespace screen_test {

using Cells = host::ScreenModel::Cells;

// The attribute of a console colour on black: 16-31 blink.
inline uint8_t Colour(int foreground) {
  return static_cast<uint8_t>((foreground >= 16 ? 0x80 : 0) | (foreground & 0x0F));
}

class ExpectedScreen {
 public:
  explicit ExpectedScreen(const Cells& base) : cells_(base) {}

  // Text from a row and column; Then continues where it ended.
  ExpectedScreen& At(int row, int column, int colour, std::string_view text) {
    row_ = row;
    column_ = column;
    return Then(colour, text);
  }
  ExpectedScreen& Then(int colour, std::string_view text) {
    for (char c : text) {
      EXPECT_LE(column_, 80) << "the expected text runs off row " << row_;
      if (column_ > 80) return *this;
      cells_[row_ - 1][column_ - 1] = pc::Cell{static_cast<uint8_t>(c), Colour(colour)};
      ++column_;
    }
    return *this;
  }
  ExpectedScreen& Fill(int row, int first, int last, uint8_t character, int colour) {
    for (int column = first; column <= last; ++column) {
      cells_[row - 1][column - 1] = pc::Cell{character, Colour(colour)};
    }
    return *this;
  }
  int column() const { return column_; }
  const Cells& cells() const { return cells_; }

 private:
  Cells cells_;
  int row_ = 1;
  int column_ = 1;
};

// Every differing cell (the first 40 named), then both screens as text.
inline ::testing::AssertionResult SameScreen(const Cells& actual, const Cells& expected) {
  std::ostringstream out;
  int differences = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      pc::Cell a = actual[row - 1][column - 1];
      pc::Cell e = expected[row - 1][column - 1];
      if (a == e) continue;
      if (++differences <= 40) {
        out << "  row " << row << " column " << column << ": got '" << a.character << "' ("
            << int(a.character) << ") attribute " << int(a.attribute) << ", want '" << e.character
            << "' (" << int(e.character) << ") attribute " << int(e.attribute) << "\n";
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differences << " cells differ:\n"
         << out.str() << "got:\n"
         << fake::ScreenText(actual) << "want:\n"
         << fake::ScreenText(expected);
}

}  // namespace screen_test
