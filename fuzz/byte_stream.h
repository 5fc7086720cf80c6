// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Reads a fuzz input as a little program: bytes, words and texts taken
// from the front, zero once the input is used up, so that every input is
// a valid script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fuzz {

class ByteStream {
 public:
  ByteStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  size_t left() const { return size_ - at_; }

  uint8_t Byte() { return empty() ? 0 : data_[at_++]; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  int16_t Signed() { return static_cast<int16_t>(Word()); }
  uint32_t Long() { return static_cast<uint32_t>(Word()) | static_cast<uint32_t>(Word()) << 16; }
  double Double() {
    uint64_t bits = static_cast<uint64_t>(Long()) | static_cast<uint64_t>(Long()) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Up to most bytes, as many as the next byte says.
  std::string_view Text(size_t most) {
    size_t length = Byte();
    if (most > 255) length = length * (most / 255 + 1) % (most + 1);
    if (length > most) length = most;
    if (length > left()) length = left();
    std::string_view text(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace fuzz
