// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What may reach a terminal from the renderer: its own control sequences
// (CSI, parameters, one final letter) and glyphs, in UTF-8 with no C1
// control, or ASCII alone where the locale is not UTF-8. Anything else
// could drive the terminal: a byte of the screen's data sent as itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace fuzz {

// nullptr when the bytes are safe, else what is wrong.
inline const char* UnsafeTerminalBytes(std::string_view bytes, bool ascii_only) {
  size_t i = 0;
  auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  while (i < bytes.size()) {
    uint8_t b = byte(i);
    if (b == 0x1B) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return "an Esc that begins no CSI";
      i += 2;
      while (i < bytes.size() && ((byte(i) >= '0' && byte(i) <= '9') || byte(i) == ';' || byte(i) == '?')) ++i;
      if (i >= bytes.size()) return "a CSI without its final byte";
      b = byte(i);
      if (!((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))) return "a CSI with an odd final byte";
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) return "a control byte sent as itself";
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (ascii_only) return "a byte above 7Fh for an ASCII terminal";
    int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || b > 0xF4 || i + length > bytes.size()) return "invalid UTF-8";
    uint32_t code = b & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
      uint8_t next = byte(i + k);
      if ((next & 0xC0) != 0x80) return "invalid UTF-8";
      code = code << 6 | (next & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return "invalid UTF-8";
    }
    if (code >= 0x80 && code <= 0x9F) return "a C1 control in UTF-8";
    i += static_cast<size_t>(length);
  }
  return nullptr;
}

}  // namespace fuzz
