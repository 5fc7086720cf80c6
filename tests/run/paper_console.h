// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A console on paper: the text console's writing rules (the fitting rule,
// line ends, the scrolling window of rows 1 to 24, column 81 past the end)
// and the two frame procedures, worked on a plain copy of the 2000 cells.
// The whole-run tests build the screens they expect with it, step by step
// as the screens' tables say, never from what the program showed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal/screen_model.h"

namespace run_test {

using Cells = host::ScreenModel::Cells;

// The attribute of a console colour on black: 16 to 31 blink.
inline uint8_t AttributeOf(int foreground) {
  return static_cast<uint8_t>((foreground >= 16 ? 0x80 : 0) | (foreground & 0x0F));
}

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

  void Clear() {
    for (auto& row : cells_) row.fill(pc::Cell{' ', attribute_});
    row_ = 1;
    column_ = 1;
  }
  void SetColour(int foreground) { attribute_ = AttributeOf(foreground); }
  void MoveTo(int row, int column) {
    row_ = row;
    column_ = column;
  }
  // Text as code page 437 bytes.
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

}  // namespace run_test
