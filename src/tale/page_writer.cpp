// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The piece writer both pages walk their tables with. */
#include "tale/page_writer.h"

namespace vq {

void PlacePiece(Console& console, int16_t row, int16_t column, int16_t colour) {
  if (column != kFollows) console.MoveTo(row, column);
  if (console.Foreground() != colour || console.Background() != 0) {
    console.SetColour(colour, 0, 0);
  }
}

void WritePieceText(Console& console, TextView text, bool line_end) {
  if (line_end) {
    console.WriteLine(text);
  } else {
    console.Write(text);
  }
}

void WritePieceCount(Console& console, int32_t count, bool line_end) {
  console.WriteInteger(count);
  if (line_end) console.WriteLine(TextView());
}

}  // namespace vq
