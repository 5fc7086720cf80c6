// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The one way a test states and compares a whole screen: a picture, 25 rows
// of glyphs (UTF-8) beside 25 rows of attributes (one symbol a cell, by a
// legend), so that a failure reads as two screens side by side rather than
// as 2000 numbers. A test writes a picture as literals, or builds the cells
// on paper (screen_paper.h); SameScreen compares either with what the
// program showed, cell by cell, and names the cells that differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/charset/cp437.h"
#include "host/charset/utf8_decoder.h"
#include "host/terminal/screen_model.h"

namespace screen_test {

using Cells = host::ScreenModel::Cells;

// The attribute of a console colour on black: 16 to 31 blink.
inline uint8_t Colour(int foreground) {
  return static_cast<uint8_t>((foreground >= 16 ? 0x80 : 0) | (foreground & 0x0F));
}

struct LegendEntry {
  char symbol;
  uint8_t attribute;
};
using Legend = std::vector<LegendEntry>;

// A screen as a test writes it: rows given shorter than 80 are filled with
// blanks (glyphs) or the legend's first symbol (attributes); rows not given
// are blank in that attribute.
struct Picture {
  std::vector<std::string> characters;  // UTF-8, one glyph a column
  std::vector<std::string> attributes;  // one legend symbol a column
};

// --- cells as text -------------------------------------------------------------

inline std::string GlyphRow(const Cells::value_type& row) {
  std::string out;
  for (const pc::Cell& cell : row) host::AppendUtf8(out, host::Cp437ToUnicode(cell.character));
  return out;
}

inline std::string Glyphs(const Cells& cells) {
  std::string out;
  for (const auto& row : cells) out += GlyphRow(row) + '\n';
  return out;
}

// The legend's symbol for each attribute; '?' for one it lacks.
inline std::string Attributes(const Cells& cells, const Legend& legend) {
  std::string out;
  for (const auto& row : cells) {
    for (const pc::Cell& cell : row) {
      char symbol = '?';
      for (const LegendEntry& entry : legend) {
        if (entry.attribute == cell.attribute) symbol = entry.symbol;
      }
      out += symbol;
    }
    out += '\n';
  }
  return out;
}

// Without a legend of its own, a screen's attributes as two hex digits a cell.
inline std::string HexAttributes(const Cells& cells) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const auto& row : cells) {
    for (const pc::Cell& cell : row) {
      out += kHex[cell.attribute >> 4];
      out += kHex[cell.attribute & 15];
    }
    out += '\n';
  }
  return out;
}

// --- a picture as cells -------------------------------------------------------

// One UTF-8 row as code page 437 characters; a glyph the code page lacks
// is a fault in the test.
inline std::vector<uint8_t> CharactersOf(const std::string& row) {
  std::vector<uint8_t> out;
  host::Utf8Decoder decoder;
  for (char byte : row) {
    char32_t glyph = 0;
    host::Utf8Decoder::Step step = decoder.Feed(static_cast<uint8_t>(byte), glyph);
    if (step == host::Utf8Decoder::Step::kMore) continue;
    int character = step == host::Utf8Decoder::Step::kCharacter ? host::UnicodeToCp437(glyph) : -1;
    EXPECT_GE(character, 0) << "a glyph of \"" << row << "\" is no code page 437 glyph";
    out.push_back(static_cast<uint8_t>(character < 0 ? '?' : character));
  }
  return out;
}

inline Cells CellsOf(const Picture& picture, const Legend& legend) {
  Cells cells{};
  for (int row = 0; row < pc::kScreenRows; ++row) {
    std::vector<uint8_t> characters;
    if (row < static_cast<int>(picture.characters.size())) {
      characters = CharactersOf(picture.characters[row]);
    }
    std::string symbols = row < static_cast<int>(picture.attributes.size()) ? picture.attributes[row] : "";
    EXPECT_LE(characters.size(), size_t{80}) << "picture row " << row + 1 << " is too long";
    EXPECT_LE(symbols.size(), size_t{80}) << "attribute row " << row + 1 << " is too long";
    for (int column = 0; column < pc::kScreenColumns; ++column) {
      char symbol = column < static_cast<int>(symbols.size()) ? symbols[column] : legend.front().symbol;
      uint8_t attribute = 0;
      bool known = false;
      for (const LegendEntry& entry : legend) {
        if (entry.symbol == symbol) {
          attribute = entry.attribute;
          known = true;
        }
      }
      EXPECT_TRUE(known) << "no attribute for '" << symbol << "' in the legend";
      uint8_t character = column < static_cast<int>(characters.size()) ? characters[column] : ' ';
      cells[row][column] = pc::Cell{character, attribute};
    }
  }
  return cells;
}

// --- comparing ----------------------------------------------------------------

// All 2000 cells; a failure names the first 30 cells that differ, then shows
// both screens, glyphs and attributes (by the legend, or in hex without one).
inline ::testing::AssertionResult SameScreen(const Cells& actual, const Cells& expected,
                                             const Legend& legend = {}) {
  std::ostringstream out;
  int differences = 0;
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      pc::Cell a = actual[row - 1][column - 1];
      pc::Cell e = expected[row - 1][column - 1];
      if (a == e) continue;
      if (++differences <= 30) {
        out << "  row " << row << " column " << column << ": got " << int{a.character} << " attribute "
            << int{a.attribute} << ", want " << int{e.character} << " attribute " << int{e.attribute}
            << "\n";
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  auto attributes = [&](const Cells& cells) {
    return legend.empty() ? HexAttributes(cells) : Attributes(cells, legend);
  };
  return ::testing::AssertionFailure() << differences << " cells differ:\n"
                                       << out.str() << "got:\n"
                                       << Glyphs(actual) << attributes(actual) << "want:\n"
                                       << Glyphs(expected) << attributes(expected);
}

inline ::testing::AssertionResult SameScreen(const Cells& actual, const Picture& expected,
                                             const Legend& legend) {
  return SameScreen(actual, CellsOf(expected, legend), legend);
}

}  // namespace screen_test
