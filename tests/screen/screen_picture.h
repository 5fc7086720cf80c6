// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Whole-screen pictures for tests: the 25 rows of characters (as UTF-8
// glyphs) and the 25 rows of attributes (one symbol a cell, by a legend),
// so that a comparison of all 2000 cells fails with a readable diff.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/charset/cp437.h"
#include "host/terminal/screen_model.h"

namespace picture {

struct Legend {
  char symbol;
  uint8_t attribute;
};

// What a test expects: rows given shorter than 80 are filled with blanks
// (characters) or the first legend entry (attributes); rows not given are
// all blank in that attribute.
struct Picture {
  std::vector<std::string> characters;  // UTF-8, one glyph a column
  std::vector<std::string> attributes;  // one legend symbol a column
};

inline std::string Glyphs(const host::ScreenModel::Cells& cells) {
  std::string out;
  for (const auto& row : cells) {
    for (const pc::Cell& cell : row) host::AppendUtf8(out, host::Cp437ToUnicode(cell.character));
    out += '\n';
  }
  return out;
}

inline std::string Attributes(const host::ScreenModel::Cells& cells,
                              const std::vector<Legend>& legend) {
  std::string out;
  for (const auto& row : cells) {
    for (const pc::Cell& cell : row) {
      char symbol = '?';
      for (const Legend& entry : legend) {
        if (entry.attribute == cell.attribute) symbol = entry.symbol;
      }
      out += symbol;
    }
    out += '\n';
  }
  return out;
}

// Counts UTF-8 characters, not bytes.
inline int GlyphCount(const std::string& text) {
  int count = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) != 0x80) ++count;
  }
  return count;
}

inline std::string ExpectedGlyphs(const Picture& picture) {
  std::string out;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    std::string line = row < static_cast<int>(picture.characters.size()) ? picture.characters[row] : "";
    int count = GlyphCount(line);
    if (count < pc::kScreenColumns) line.append(pc::kScreenColumns - count, ' ');
    out += line + '\n';
  }
  return out;
}

inline std::string ExpectedAttributes(const Picture& picture, const std::vector<Legend>& legend) {
  std::string out;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    std::string line = row < static_cast<int>(picture.attributes.size()) ? picture.attributes[row] : "";
    if (static_cast<int>(line.size()) < pc::kScreenColumns) {
      line.append(pc::kScreenColumns - line.size(), legend.front().symbol);
    }
    out += line + '\n';
  }
  return out;
}

}  // namespace picture

// Compares all 2000 cells, characters and attributes.
#define EXPECT_SCREEN(cells, picture_value, legend_value)                              \
  do {                                                                                 \
    EXPECT_EQ(::picture::Glyphs(cells), ::picture::ExpectedGlyphs(picture_value));     \
    EXPECT_EQ(::picture::Attributes(cells, legend_value),                              \
              ::picture::ExpectedAttributes(picture_value, legend_value));             \
  } while (0)
