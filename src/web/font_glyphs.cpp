// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A tool of the page's build: the code points of the 256 glyphs of code
// page 437, one "U+XXXX" a line, as the program draws them, so that the
// page's font is cut down to exactly these (fontTools' subset reads the
// list).
#include <cstdio>

#include "host/charset/cp437.h"

int main() {
  for (int byte = 0; byte < 256; ++byte) {
    std::printf("U+%04X\n", static_cast<unsigned>(host::Cp437ToUnicode(static_cast<uint8_t>(byte))));
  }
  return 0;
}
