// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Turns the bytes a terminal sends for keys into PC keystroke words (scan
// code in the high byte, character in the low byte), as the PC's keyboard
// service would queue them. It does no input and reads no clock: a lone Esc
// is told from the start of a sequence only when the caller reports, by
// Timeout(), that no further byte came in time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "host/charset/utf8_decoder.h"

namespace host {

class KeyParser {
 public:
  void Feed(uint8_t byte);
  void Feed(std::string_view bytes);
  // Bytes wait for more: an Esc, an unfinished sequence or UTF-8 character.
  bool Incomplete() const { return state_ != State::kGround || utf8_.Pending(); }
  // No more bytes came in time: what waits is taken as it stands.
  void Timeout();

  bool HasKey() const { return !keys_.empty(); }
  // The oldest keystroke. Only when HasKey().
  uint16_t NextKey();

 private:
  enum class State { kGround, kEscape, kCsi, kSs3 };

  void Ground(uint8_t byte);
  void Escape(uint8_t byte);
  void Sequence(uint8_t byte);
  void Finish(char final_byte);
  void Character(char32_t code_point);
  void Push(uint16_t key) { keys_.push_back(key); }

  State state_ = State::kGround;
  std::string parameters_;
  bool console_function_key_ = false;  // ESC [ [ of the Linux console
  bool overlong_ = false;
  Utf8Decoder utf8_;
  std::deque<uint16_t> keys_;
};

}  // namespace host
