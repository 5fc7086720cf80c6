// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Placing and writing one row of a screen table, and the walk of a plain
 * table. */
#include "tale/screen_rows.h"

#include "screen/console.h"

namespace vq {

void PlaceRow(Console& console, int16_t row, int16_t column, int16_t colour) {
  if (column != kFollows) console.MoveTo(row, column);
  if (console.Foreground() != colour || console.Background() != 0) {
    console.SetColour(colour, 0, 0);
  }
}

void WriteRowText(Console& console, TextView text, bool line_end) {
  if (line_end) {
    console.WriteLine(text);
  } else {
    console.Write(text);
  }
}

void WriteRowCount(Console& console, int32_t count, bool line_end) {
  console.WriteInteger(count);
  if (line_end) console.WriteLine(TextView());
}

void WriteRows(Console& console, std::span<const PlainRow> rows) {
  WriteRows(
      console, rows, [](PlainWhen) { return true; },
      [&console](const PlainRow& row) { WriteRowText(console, row.text, row.line_end); });
}

}  // namespace vq
