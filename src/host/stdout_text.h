// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the program's standard output becomes when it is a file or a pipe:
// text in the locale's character set (as the screen draws it) with the
// host's line ends, so that a redirected tale reads as the screen showed it; and its writing, checked, for output that is
// never a success when it did not arrive (a full disk, a closed pipe).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal/glyph_table.h"

namespace host {

// Bytes 32-126 and tab stay as they are, a line feed is "\n" and carriage
// returns go (DOS ends lines with CR LF); every other byte becomes its
// code page 437 glyph, so no control code reaches the output: in glyphs
// (the locale's character set and its ASCII stand-ins, as the screen has
// them), or in UTF-8 without them.
std::string RedirectedText(const uint8_t* bytes, int count, const GlyphTable* glyphs = nullptr);

// All of bytes to fd, waiting while a non-blocking one is full: 0, or the
// errno of the write that failed.
int WriteAll(int fd, std::string_view bytes);

// All of bytes to standard output; false when they did not get there, the
// reason told on standard error first ("volquill: write error: ..."),
// except for a reader that has gone: a pager quit early is no news.
bool WriteToStdout(std::string_view bytes);

// The reason a write to standard output failed (an errno), told on
// standard error as WriteToStdout tells it: nothing for EPIPE.
void ReportWriteError(int error);

}  // namespace host
