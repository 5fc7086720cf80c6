// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/charset/utf8_decoder.h"

namespace host {

Utf8Decoder::Step Utf8Decoder::Feed(uint8_t byte, char32_t& code_point) {
  if (remaining_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      remaining_ = 0;
      return Step::kInvalidAgain;
    }
    value_ = (value_ << 6) | (byte & 0x3F);
    if (--remaining_ > 0) return Step::kMore;
    if (value_ < minimum_ || value_ > 0x10FFFF || (value_ >= 0xD800 && value_ <= 0xDFFF)) {
      return Step::kInvalid;
    }
    code_point = value_;
    return Step::kCharacter;
  }
  if (byte < 0x80) {
    code_point = byte;
    return Step::kCharacter;
  }
  if ((byte & 0xE0) == 0xC0) {
    value_ = byte & 0x1F;
    minimum_ = 0x80;
    remaining_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    value_ = byte & 0x0F;
    minimum_ = 0x800;
    remaining_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    value_ = byte & 0x07;
    minimum_ = 0x10000;
    remaining_ = 3;
  } else {
    return Step::kInvalid;
  }
  return Step::kMore;
}

}  // namespace host
