// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* A screen's texts as rows of a table, and the one walker that writes
 * them: where each row goes, its colour, what it shows and whether a line
 * end follows. The title banner, both pages, the closing screen and the
 * opening screen's notice are such tables. A page's row may show one of
 * the page's own fields instead of its text, and may hold a condition
 * under which it is written; the other screens' rows have neither. */
#pragma once

#include <cstdint>
#include <span>

#include "text/text.h"

namespace vq {

class Console;

// A row whose column is kFollows continues where the cursor is; its row
// then only tells the reader where that is.
inline constexpr int16_t kFollows = 0;
inline constexpr bool kLineEnd = true;
inline constexpr bool kSameLine = false;

// What a plain screen's row shows, and when: its text, always. A page's
// own Shows and When begin with kText and kAlways in the same way, so a
// row that names neither is a plain one.
enum class PlainShows : uint8_t { kText };
enum class PlainWhen : uint8_t { kAlways };

template <typename Shows = PlainShows, typename When = PlainWhen>
struct ScreenRow {
  int16_t row;
  int16_t column;
  // Foreground on black; set only when it is not the colour in force.
  int16_t colour;
  TextView text;
  bool line_end;
  Shows shows{};
  When when{};
};

using PlainRow = ScreenRow<>;

// Moves to the row's place unless it follows, and sets its colour (on
// black, border black) only when that colour on black is not in force.
void PlaceRow(Console& console, int16_t row, int16_t column, int16_t colour);
void WriteRowText(Console& console, TextView text, bool line_end);
void WriteRowCount(Console& console, int32_t count, bool line_end);

// Walks a table top to bottom: each row whose condition holds is placed
// and then written by write (its text, or the field it shows).
template <typename Rows, typename Holds, typename Write>
void WriteRows(Console& console, const Rows& rows, Holds holds, Write write) {
  for (const auto& row : rows) {
    if (!holds(row.when)) continue;
    PlaceRow(console, row.row, row.column, row.colour);
    write(row);
  }
}

// A plain table: every row, its own text.
void WriteRows(Console& console, std::span<const PlainRow> rows);

}  // namespace vq
