// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* How a page of the tale places one piece of its table: at a row and
 * column of its own or where the previous piece left the cursor, in its
 * colour, with or without a line end. */
#pragma once

#include <cstdint>

#include "screen/console.h"
#include "text/text.h"
#include "tale/text_rows.h"

namespace vq {

// A column of kFollows (text_rows.h) continues where the previous output
// ended; the row then only tells the reader where that is.
inline constexpr bool kLineEnd = true;
inline constexpr bool kSameLine = false;

// One row of a page's table: where, in which colour, what it shows (a text,
// or one of the page's own fields), whether a line end follows, and the
// condition under which it is written.
template <typename Shows, typename When>
struct PagePiece {
  int16_t row;
  int16_t column;
  int16_t colour;
  Shows shows;
  TextView text;
  bool line_end;
  When when;
};

// Moves to the piece's place unless it follows, and sets its colour (on
// black, border black) only when it differs from the colour in force.
void PlacePiece(Console& console, int16_t row, int16_t column, int16_t colour);
void WritePieceText(Console& console, TextView text, bool line_end);
void WritePieceCount(Console& console, int32_t count, bool line_end);

}  // namespace vq
