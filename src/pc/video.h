// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The colour text screen, as the PC's video service (INT 10h) gives it:
 * 25 rows of 80 cells, each a code page 437 character and an attribute
 * byte, a cursor, a border colour and the bell. Rows and columns are
 * 1-based, as the console counts them. */
#pragma once

#include <cstdint>

namespace pc {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 7;
  friend constexpr bool operator==(Cell, Cell) = default;
};

class Video {
 public:
  virtual Cell ReadCell(int row, int column) = 0;
  virtual void WriteCell(int row, int column, Cell cell) = 0;
  // Rows top+1..bottom move up one row; row bottom becomes blanks in the
  // attribute. Full width, as INT 10h function 06h with AL = 1.
  virtual void ScrollUp(int top, int bottom, uint8_t attribute) = 0;
  // Rows top..bottom become blanks in the attribute (function 06h, AL = 0).
  virtual void BlankRows(int top, int bottom, uint8_t attribute) = 0;
  // The hardware cursor; column 1..80.
  virtual void SetCursor(int row, int column) = 0;
  virtual void GetCursor(int& row, int& column) = 0;
  // Hidden for the whole run; shown again, in the shape it had, at the end.
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void SetBorder(uint8_t colour) = 0;
  virtual void Bell() = 0;
  // What was written so far reaches the display now. The console calls it
  // once at the end of each of its operations.
  virtual void Present() = 0;

 protected:
  ~Video() = default;
};

}  // namespace pc
