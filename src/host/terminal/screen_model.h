// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The screen as the host keeps it: the 25x80 cells, the cursor, the border
// and a count of bells. It stands where video memory stands on a PC; the
// terminal renderer and the tests read it, and Present() tells a listener
// that the console has finished an operation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "pc/video.h"

namespace host {

class ScreenModel final : public pc::Video {
 public:
  using Cells = std::array<std::array<pc::Cell, pc::kScreenColumns>, pc::kScreenRows>;

  ScreenModel();

  pc::Cell ReadCell(int row, int column) override;
  void WriteCell(int row, int column, pc::Cell cell) override;
  void ScrollUp(int top, int bottom, uint8_t attribute) override;
  void BlankRows(int top, int bottom, uint8_t attribute) override;
  void SetCursor(int row, int column) override;
  void GetCursor(int& row, int& column) override;
  void SetCursorVisible(bool visible) override;
  void SetBorder(uint8_t colour) override;
  void Bell() override;
  void Present() override;

  // Writes one byte as DOS writes to the console device: at the cursor,
  // keeping the cell's attribute; CR, LF, BEL and BS act; a line feed on
  // row 25 scrolls all 25 rows. The error screen goes out this way.
  void Teletype(uint8_t byte);

  const Cells& cells() const { return cells_; }
  pc::Cell at(int row, int column) const { return cells_[row - 1][column - 1]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  uint8_t border() const { return border_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  // Clears of the whole screen (BlankRows of rows 1 to 25, as Clear does)
  // and the attribute of the last: a terminal blanks its whole window then.
  int full_clears() const { return full_clears_; }
  uint8_t full_clear_attribute() const { return full_clear_attribute_; }
  // How often a row's cells have been written: a renderer passes over the
  // rows whose count it has already drawn, as most Present()s change one.
  uint32_t row_writes(int row) const { return row_writes_[row - 1]; }

  // Called at the end of every Present() and bell.
  void set_listener(std::function<void(const ScreenModel&)> listener) {
    listener_ = std::move(listener);
  }
  void set_bell_listener(std::function<void()> listener) { bell_listener_ = std::move(listener); }

  // One line per row: the characters as UTF-8 glyphs.
  std::string Text() const;
  // The characters of one row, rows and columns 1-based, as code page 437 bytes.
  std::string RowBytes(int row, int first = 1, int last = pc::kScreenColumns) const;

 private:
  void Wrote(int top, int bottom);

  Cells cells_{};
  std::array<uint32_t, pc::kScreenRows> row_writes_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_visible_ = true;
  uint8_t border_ = 0;
  int bells_ = 0;
  int presents_ = 0;
  int full_clears_ = 0;
  uint8_t full_clear_attribute_ = 7;
  std::function<void(const ScreenModel&)> listener_;
  std::function<void()> bell_listener_;
};

}  // namespace host
