// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The bytes a terminal gets for each code page 437 character: its glyph in
// UTF-8, or, on a terminal whose locale has another character set, the
// glyph in that set where the set has it and a look-alike ASCII character
// where it does not (frames become "+", "-" and "|"). Made once at start,
// so that drawing a cell is a table look-up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace host {

using GlyphTable = std::array<std::string, 256>;

// The character set names that mean UTF-8 ("UTF-8", "utf8", ...).
bool IsUtf8Codeset(std::string_view codeset);

// Every glyph in UTF-8.
GlyphTable Utf8Glyphs();

// The glyphs for a terminal whose character set is codeset (a name iconv
// knows, as nl_langinfo(CODESET) gives it). A glyph the set lacks, one that
// would come out as a control code or a shift sequence, or one that
// fits_one_cell refuses (a glyph the locale draws two cells wide) is sent
// as AsciiFallback(). An unknown codeset is taken as ASCII.
GlyphTable GlyphsForCodeset(std::string_view codeset,
                            const std::function<bool(char32_t)>& fits_one_cell = {});

// The ASCII character that stands in for a glyph: the glyph itself when it
// is ASCII, "+" "-" "|" for frame corners, edges and sides, "." for the
// specks (249, 250), a few more look-alikes, "?" for the rest.
char AsciiFallback(uint8_t character);

}  // namespace host
