// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Code page 437: the glyph of every byte as a Unicode code point, and the
// way back for keys and command-line text that arrive as UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The glyph of a code page 437 byte (0 shows as a blank, 1 as U+263A, ...).
char32_t Cp437ToUnicode(uint8_t byte);
// The byte whose glyph is the code point; -1 when code page 437 has none.
// ASCII maps to itself, control codes included.
int UnicodeToCp437(char32_t code_point);
// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace host
