// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/command_tail.h"

#include <cstdint>

#include "host/charset/cp437.h"
#include "host/charset/utf8_decoder.h"

namespace host {

std::string CommandTailFromText(const std::string& utf8) {
  std::string tail;
  Utf8Decoder decoder;
  auto put = [&tail](char byte) {
    if (static_cast<int>(tail.size()) < kCommandTailCapacity) tail += byte;
  };
  for (size_t i = 0; i < utf8.size(); ++i) {
    char32_t code_point = 0;
    switch (decoder.Feed(static_cast<uint8_t>(utf8[i]), code_point)) {
      case Utf8Decoder::Step::kMore:
        break;
      case Utf8Decoder::Step::kCharacter: {
        int byte = UnicodeToCp437(code_point);
        put(byte < 0 ? '?' : static_cast<char>(byte));
        break;
      }
      case Utf8Decoder::Step::kInvalid:
        put('?');
        break;
      case Utf8Decoder::Step::kInvalidAgain:
        put('?');
        --i;
        break;
    }
  }
  if (decoder.Pending()) put('?');
  return tail;
}

std::string CommandTailFromArguments(int argc, char** argv, int first) {
  std::string joined;
  for (int i = first; i < argc; ++i) {
    if (i > first) joined += ' ';
    joined += argv[i];
  }
  return CommandTailFromText(joined);
}

int CopyCommandTail(const std::string& tail, uint8_t* bytes, int capacity) {
  int count = 0;
  for (char c : tail) {
    if (count == capacity || count == kCommandTailCapacity) break;
    bytes[count++] = static_cast<uint8_t>(c);
  }
  return count;
}

}  // namespace host
