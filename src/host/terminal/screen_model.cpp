// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/screen_model.h"

#include <algorithm>

#include "host/charset/cp437.h"

namespace host {
namespace {

bool OnScreen(int row, int column) {
  return row >= 1 && row <= pc::kScreenRows && column >= 1 && column <= pc::kScreenColumns;
}

int ClampRow(int row) { return std::clamp(row, 1, pc::kScreenRows); }

}  // namespace

ScreenModel::ScreenModel() {
  for (auto& row : cells_) row.fill(pc::Cell{' ', 7});
}

pc::Cell ScreenModel::ReadCell(int row, int column) {
  if (!OnScreen(row, column)) return pc::Cell{' ', 7};
  return cells_[row - 1][column - 1];
}

void ScreenModel::Wrote(int top, int bottom) {
  for (int row = top; row <= bottom; ++row) ++row_writes_[row - 1];
}

void ScreenModel::WriteCell(int row, int column, pc::Cell cell) {
  if (!OnScreen(row, column)) return;
  cells_[row - 1][column - 1] = cell;
  Wrote(row, row);
}

void ScreenModel::ScrollUp(int top, int bottom, uint8_t attribute) {
  top = ClampRow(top);
  bottom = ClampRow(bottom);
  for (int row = top; row < bottom; ++row) cells_[row - 1] = cells_[row];
  if (top <= bottom) cells_[bottom - 1].fill(pc::Cell{' ', attribute});
  Wrote(top, bottom);
}

void ScreenModel::BlankRows(int top, int bottom, uint8_t attribute) {
  top = ClampRow(top);
  bottom = ClampRow(bottom);
  for (int row = top; row <= bottom; ++row) cells_[row - 1].fill(pc::Cell{' ', attribute});
  Wrote(top, bottom);
  if (top == 1 && bottom == pc::kScreenRows) {
    ++full_clears_;
    full_clear_attribute_ = attribute;
  }
}

void ScreenModel::SetCursor(int row, int column) {
  cursor_row_ = ClampRow(row);
  cursor_column_ = std::clamp(column, 1, pc::kScreenColumns);
}

void ScreenModel::GetCursor(int& row, int& column) {
  row = cursor_row_;
  column = cursor_column_;
}

void ScreenModel::SetCursorVisible(bool visible) { cursor_visible_ = visible; }

void ScreenModel::SetBorder(uint8_t colour) { border_ = colour; }

void ScreenModel::Bell() {
  ++bells_;
  if (bell_listener_) bell_listener_();
}

void ScreenModel::Present() {
  ++presents_;
  if (listener_) listener_(*this);
}

void ScreenModel::Teletype(uint8_t byte) {
  switch (byte) {
    case '\r':
      cursor_column_ = 1;
      return;
    case '\n':
      if (cursor_row_ == pc::kScreenRows) {
        uint8_t attribute = cells_[cursor_row_ - 1][cursor_column_ - 1].attribute;
        ScrollUp(1, pc::kScreenRows, attribute);
      } else {
        ++cursor_row_;
      }
      return;
    case 7:
      Bell();
      return;
    case 8:
      if (cursor_column_ > 1) --cursor_column_;
      return;
    default:
      break;
  }
  pc::Cell& cell = cells_[cursor_row_ - 1][cursor_column_ - 1];
  cell.character = byte;
  Wrote(cursor_row_, cursor_row_);
  if (cursor_column_ < pc::kScreenColumns) {
    ++cursor_column_;
  } else {
    cursor_column_ = 1;
    Teletype('\n');
  }
}

std::string ScreenModel::Text() const {
  std::string out;
  for (const auto& row : cells_) {
    for (const pc::Cell& cell : row) AppendUtf8(out, Cp437ToUnicode(cell.character));
    out += '\n';
  }
  return out;
}

std::string ScreenModel::RowBytes(int row, int first, int last) const {
  std::string out;
  for (int column = first; column <= last; ++column) {
    out += static_cast<char>(at(row, column).character);
  }
  return out;
}

}  // namespace host
