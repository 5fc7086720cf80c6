// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/glyph_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kAscii[] = "ANSI_X3.4-1968";  // the C locale's character set

struct Case {
  uint8_t character;
  const char* codeset;
  std::string want;
};

const Case kCases[] = {
    // Frames: corners, edges and sides.
    {0xC9, kAscii, "+"}, {0xBB, kAscii, "+"}, {0xC8, kAscii, "+"}, {0xBC, kAscii, "+"},
    {0xDA, kAscii, "+"}, {0xBF, kAscii, "+"}, {0xC0, kAscii, "+"}, {0xD9, kAscii, "+"},
    {0xCD, kAscii, "-"}, {0xC4, kAscii, "-"}, {0xBA, kAscii, "|"}, {0xB3, kAscii, "|"},
    // The specks, and what has no look-alike.
    {0xF9, kAscii, "."}, {0xFA, kAscii, "."}, {0x01, kAscii, "?"}, {0xE0, kAscii, "?"},
    // ASCII is itself; the control range is never a control code.
    {'A', kAscii, "A"}, {' ', kAscii, " "}, {0x00, kAscii, " "}, {0x1B, kAscii, "<"},
    {0x07, kAscii, "*"}, {0x7F, kAscii, "?"}, {0x82, kAscii, "e"},
    // Latin-1 has some glyphs of code page 437 and lacks the frames.
    {0xFA, "ISO-8859-1", "\xB7"}, {0xF9, "ISO-8859-1", "."}, {0x82, "ISO-8859-1", "\xE9"},
    {0xFF, "ISO-8859-1", "\xA0"}, {0x14, "ISO-8859-1", "\xB6"}, {0xC9, "ISO-8859-1", "+"},
    {0x9B, "ISO-8859-1", "\xA2"},
    // A set that has the frames gets them.
    {0xC9, "CP437", "\xC9"}, {0xB3, "IBM866", "\xB3"}, {0xC4, "KOI8-R", "\x80"},
    // A shifting set never gets its shift sequences through.
    {0xC4, "ISO-2022-JP", "-"}, {'Q', "ISO-2022-JP", "Q"},
    // UTF-8, however it is named.
    {0xC9, "UTF-8", "\xE2\x95\x94"}, {0xC9, "utf8", "\xE2\x95\x94"},
    // A set nobody knows is taken as ASCII.
    {0xC9, "NO-SUCH-SET", "+"}, {'z', "NO-SUCH-SET", "z"},
};

TEST(GlyphTable, EachGlyphInTheSetOrItsStandIn) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.codeset << ", character " << int{c.character});
    EXPECT_EQ(host::GlyphsForCodeset(c.codeset)[c.character], c.want);
  }
}

TEST(GlyphTable, NoGlyphIsAControlCodeInAnySet) {
  for (const char* codeset : {kAscii, "ISO-8859-1", "ISO-8859-15", "CP437", "KOI8-R",
                              "ISO-2022-JP", "EUC-JP", "UTF-8"}) {
    SCOPED_TRACE(codeset);
    host::GlyphTable table = host::GlyphsForCodeset(codeset);
    for (int character = 0; character < 256; ++character) {
      ASSERT_FALSE(table[character].empty()) << character;
      for (char byte : table[character]) {
        auto value = static_cast<unsigned char>(byte);
        EXPECT_FALSE(value < 0x20 || value == 0x7F) << "character " << character;
      }
    }
  }
}

TEST(GlyphTable, AGlyphTooWideForOneCellGetsItsStandIn) {
  host::GlyphTable table =
      host::GlyphsForCodeset("EUC-JP", [](char32_t glyph) { return glyph < 0x2500; });
  EXPECT_EQ(table[0xC4], "-");
  EXPECT_EQ(table[0xB3], "|");
  EXPECT_EQ(table['k'], "k");
}

TEST(GlyphTable, StandInsAreOneAsciiCharacterEach) {
  for (int character = 0; character < 256; ++character) {
    char stand_in = host::AsciiFallback(static_cast<uint8_t>(character));
    EXPECT_TRUE(stand_in >= 0x20 && stand_in < 0x7F) << character;
  }
}

}  // namespace
