// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A UTF-8 decoder that takes one byte at a time, for keys that arrive in
// pieces and for command-line text. Overlong forms, surrogates and code
// points past U+10FFFF count as invalid.
#pragma once

#include <cstdint>

namespace host {

class Utf8Decoder {
 public:
  enum class Step {
    kMore,          // the character goes on
    kCharacter,     // a whole character: see code_point
    kInvalid,       // the bytes so far form no character; they are gone
    kInvalidAgain,  // as kInvalid, and this byte was not used: feed it again
  };

  Step Feed(uint8_t byte, char32_t& code_point);
  // A character has begun and not ended.
  bool Pending() const { return remaining_ > 0; }
  void Reset() { remaining_ = 0; }

 private:
  char32_t value_ = 0;
  char32_t minimum_ = 0;
  int remaining_ = 0;
};

}  // namespace host
