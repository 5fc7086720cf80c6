// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* A screen's texts as rows of a table: where each piece goes, its colour
 * and whether a line end follows. The title banner and the closing screen
 * are such tables, walked in order. */
#pragma once

#include <cstdint>

#include "text/text.h"

namespace vq {

class Console;

// A row or column of kFollows: the piece goes where the cursor stands.
inline constexpr int16_t kFollows = 0;

struct TextRow {
  int16_t row;
  int16_t column;
  // Foreground on black; set only when it is not the colour in force.
  int16_t colour;
  TextView text;
  bool line_end;
};

void WriteTextRow(Console& console, const TextRow& piece);

}  // namespace vq
