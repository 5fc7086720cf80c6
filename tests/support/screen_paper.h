// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Paper to build an expected screen on, as a plain copy of the 2000 cells:
// text painted at a place (At, Then, Fill), or written by the text console's
// own rules (the fitting rule, line ends, the scrolling window of rows 1 to
// 24, column 81 past the end) with the two frame procedures. Tests build
// what they expect from the screens' tables with it, never from what the
// program showed, and compare it with SameScreen (screen_picture.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/screen_picture.h"

namespace screen_test {

struct FrameKind {
  char top_left, top_right, bottom_left, bottom_right, side, edge;
};
inline constexpr FrameKind kDoubleLines = {'\xC9', '\xBB', '\xC8', '\xBC', '\xBA', '\xCD'};
inline constexpr FrameKind kSingleLines = {'\xDA', '\xBF', '\xC0', '\xD9', '\xB3', '\xC4'};

class Paper {
 public:
  Paper() {
    for (auto& row : cells_) row.fill(pc::Cell{' ', 0x07});
  }
  explicit Paper(const Cells& base) : cells_(base) {}

  // --- painting: text as code page 437 bytes at a place, no console rules ---

  // Text from a row and column; Then continues where it ended.
  Paper& At(int row, int column, int colour, std::string_view text) {
    row_ = row;
    column_ = column;
    return Then(colour, text);
  }
  Paper& Then(int colour, std::string_view text) {
    for (char c : text) {
      EXPECT_LE(column_, 80) << "the expected text runs off row " << row_;
      if (column_ > 80) return *this;
      cells_[row_ - 1][column_ - 1] = pc::Cell{static_cast<uint8_t>(c), Colour(colour)};
      ++column_;
    }
    return *this;
  }
  Paper& Fill(int row, int first, int last, uint8_t character, int colour) {
    for (int column = first; column <= last; ++column) {
      cells_[row - 1][column - 1] = pc::Cell{character, Colour(colour)};
    }
    return *this;
  }

  // --- writing as the console does ------------------------------------------

  void Clear() {
    for (auto& row : cells_) row.fill(pc::Cell{' ', attribute_});
    row_ = 1;
    column_ = 1;
  }
  void SetColour(int foreground) { attribute_ = Colour(foreground); }
  void MoveTo(int row, int column) {
    row_ = row;
    column_ = column;
  }
  void Write(std::string_view text) {
    if (static_cast<int>(text.size()) > 81 - column_ && column_ != 1) LineEnd();
    for (char c : text) {
      if (column_ == 81) LineEnd();
      cells_[row_ - 1][column_ - 1] = pc::Cell{static_cast<uint8_t>(c), attribute_};
      ++column_;
    }
  }
  void WriteLine(std::string_view text) {
    Write(text);
    LineEnd();
  }
  // Sign character, digits, one blank.
  void WriteInteger(int64_t value) {
    std::string text = value < 0 ? "-" : " ";
    text += std::to_string(value < 0 ? -value : value);
    Write(text + " ");
  }

  void Frame(int top, int bottom, int left, int right, const FrameKind& kind) {
    MoveTo(top, left);
    WriteLine(std::string(1, kind.top_left));
    MoveTo(top, right);
    WriteLine(std::string(1, kind.top_right));
    MoveTo(bottom, left);
    Write(std::string(1, kind.bottom_left));
    MoveTo(bottom, right);
    Write(std::string(1, kind.bottom_right));
    for (int row = top + 1; row <= bottom - 1; ++row) {
      WriteLine("   ");
      MoveTo(row, left);
      Write(std::string(1, kind.side));
      MoveTo(row, right);
      Write(std::string(1, kind.side));
    }
    std::string edge(static_cast<size_t>(right - left - 1), kind.edge);
    MoveTo(top, left + 1);
    WriteLine(edge);
    MoveTo(bottom, left + 1);
    Write(edge);
  }

  const Cells& cells() const { return cells_; }
  int row() const { return row_; }
  int column() const { return column_; }
  uint8_t attribute() const { return attribute_; }

 private:
  void LineEnd() {
    column_ = 1;
    if (row_ < 24) {
      ++row_;
      return;
    }
    row_ = 24;
    for (int row = 0; row < 23; ++row) cells_[row] = cells_[row + 1];
    cells_[23].fill(pc::Cell{' ', attribute_});
  }

  Cells cells_{};
  int row_ = 1;
  int column_ = 1;
  uint8_t attribute_ = 0x07;
};

}  // namespace screen_test
