// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/console/console_cells.h"

#include <windows.h>

#include <vector>

#include "host/charset/cp437.h"

namespace windows {
namespace {

constexpr uint8_t kBlinkBit = 0x80;  // on the PC; the console's bright background

struct Window {
  SHORT top = 0;
  SHORT left = 0;
  int rows = 0;
  int columns = 0;
};

Window VisibleWindow(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info)) return {0, 0, pc::kScreenRows, pc::kScreenColumns};
  return {info.srWindow.Top, info.srWindow.Left, info.srWindow.Bottom - info.srWindow.Top + 1,
          info.srWindow.Right - info.srWindow.Left + 1};
}

CHAR_INFO CellOf(pc::Cell cell, bool blink_shown) {
  CHAR_INFO out{};
  const bool blinking = (cell.attribute & kBlinkBit) != 0;
  const uint8_t glyph = blinking && !blink_shown ? ' ' : cell.character;
  // 0 shows as a blank on the PC; the console would show nothing at all.
  out.Char.UnicodeChar = glyph == 0 ? L' ' : static_cast<WCHAR>(host::Cp437ToUnicode(glyph));
  out.Attributes = static_cast<WORD>(cell.attribute & ~kBlinkBit);
  return out;
}

}  // namespace

ConsoleCells::ConsoleCells(host::ScreenModel& model, void* output) : model_(model), output_(output) {
  model_.set_listener([this](const host::ScreenModel&) { Update(); });
  model_.set_bell_listener([this] { ++pending_bells_; });
}

ConsoleCells::~ConsoleCells() {
  model_.set_listener(nullptr);
  model_.set_bell_listener(nullptr);
}

void ConsoleCells::Update() {
  const Window window = VisibleWindow(output_);
  const int rows = window.rows < pc::kScreenRows ? window.rows : pc::kScreenRows;
  const int columns = window.columns < pc::kScreenColumns ? window.columns : pc::kScreenColumns;
  const host::ScreenModel::Cells& cells = model_.cells();
  if (!known_ || cells != shown_) {
    std::vector<CHAR_INFO> block(static_cast<size_t>(rows * columns));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) block[r * columns + c] = CellOf(cells[r][c], blink_shown_);
    }
    SMALL_RECT area{window.left, window.top, static_cast<SHORT>(window.left + columns - 1),
                    static_cast<SHORT>(window.top + rows - 1)};
    WriteConsoleOutputW(output_, block.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                        COORD{0, 0}, &area);
    shown_ = cells;
  }
  const bool visible = model_.cursor_visible();
  if (!known_ || visible != cursor_visible_) {
    CONSOLE_CURSOR_INFO cursor{25, visible};
    SetConsoleCursorInfo(output_, &cursor);
    cursor_visible_ = visible;
  }
  if (!known_ || model_.cursor_row() != cursor_row_ || model_.cursor_column() != cursor_column_) {
    cursor_row_ = model_.cursor_row();
    cursor_column_ = model_.cursor_column();
    const int row = cursor_row_ <= rows ? cursor_row_ : rows;
    const int column = cursor_column_ <= columns ? cursor_column_ : columns;
    SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(window.left + column - 1),
                                            static_cast<SHORT>(window.top + row - 1)});
  }
  for (; pending_bells_ > 0; --pending_bells_) MessageBeep(MB_OK);
  known_ = true;
}

void ConsoleCells::Redraw() {
  known_ = false;
  Update();
}

void ConsoleCells::SetBlinkShown(bool shown) {
  if (shown == blink_shown_) return;
  blink_shown_ = shown;
  known_ = false;
  Update();
}

}  // namespace windows
