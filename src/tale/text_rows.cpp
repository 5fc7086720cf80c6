// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Writes one piece of a screen table: move, colour, text, line end. */
#include "tale/text_rows.h"

#include "screen/console.h"

namespace vq {

void WriteTextRow(Console& console, const TextRow& piece) {
  if (piece.row != kFollows) console.MoveTo(piece.row, piece.column);
  if (console.Foreground() != piece.colour || console.Background() != 0) {
    console.SetColour(piece.colour, 0, 0);
  }
  if (piece.line_end) {
    console.WriteLine(piece.text);
  } else {
    console.Write(piece.text);
  }
}

}  // namespace vq
