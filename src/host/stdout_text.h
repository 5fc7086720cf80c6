// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the program's standard output becomes when it is a file or a pipe:
// text in UTF-8 with the host's line ends, so that a redirected tale reads
// as the screen showed it.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Bytes 32-126 and tab stay as they are, a line feed is "\n" and carriage
// returns go (DOS ends lines with CR LF); every other byte becomes the
// UTF-8 of its code page 437 glyph, so no control code reaches the output.
std::string RedirectedText(const uint8_t* bytes, int count);

}  // namespace host
