// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/stdout_text.h"

#include "host/cp437.h"

namespace host {

std::string RedirectedText(const uint8_t* bytes, int count) {
  std::string text;
  text.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    uint8_t byte = bytes[i];
    if (byte == '\r') continue;
    if (byte == '\n' || byte == '\t' || (byte >= 32 && byte <= 126)) {
      text += static_cast<char>(byte);
    } else {
      AppendUtf8(text, Cp437ToUnicode(byte));
    }
  }
  return text;
}

}  // namespace host
