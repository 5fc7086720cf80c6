// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The user.DOSATTRIB values Samba and Wine write, made by hand byte by
// byte: the hex text alone, the text and the binary record of each
// version, packed and with its words aligned, and the ones to ignore.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/folders/dosattrib_value.h"

namespace host {
namespace {

using namespace std::string_literals;

// A value built up as Samba lays it out: little-endian words.
class Value {
 public:
  explicit Value(std::string text) : bytes_(std::move(text)) {}
  Value& Nul() { return Byte(0); }
  Value& Byte(uint8_t b) {
    bytes_ += static_cast<char>(b);
    return *this;
  }
  Value& Pad() {
    while (bytes_.size() % 4 != 0) Byte(0);
    return *this;
  }
  Value& U16(uint16_t v) { return Byte(static_cast<uint8_t>(v)).Byte(static_cast<uint8_t>(v >> 8)); }
  Value& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  Value& U64(uint64_t v) { return U32(static_cast<uint32_t>(v)).U32(static_cast<uint32_t>(v >> 32)); }
  Value& Version(uint16_t v) { return U16(v).U16(v); }
  std::string bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

constexpr uint64_t kSomeTime = 133000000000000000ull;  // an NTTIME in 2022

std::string V1(const std::string& text, uint32_t attrib) {
  return Value(text).Nul().Version(1).U32(attrib).U32(0).U64(5).U64(4096).U64(kSomeTime).U64(kSomeTime).bytes();
}
std::string V3(const std::string& text, uint32_t flags, uint32_t attrib) {
  return Value(text).Nul().Version(3).U32(flags).U32(attrib).U32(0).U64(5).U64(4096).U64(kSomeTime)
      .U64(kSomeTime).bytes();
}
std::string V4(const std::string& text, uint32_t flags, uint32_t attrib) {
  return Value(text).Nul().Version(4).U32(flags).U32(attrib).U64(kSomeTime).U64(kSomeTime).bytes();
}
std::string V5(const std::string& text, uint32_t flags, uint32_t attrib) {
  return Value(text).Nul().Version(5).U32(flags).U32(attrib).U64(kSomeTime).U64(kSomeTime).bytes();
}
// The record aligned to four bytes from the value's start.
std::string V4Aligned(const std::string& text, uint32_t flags, uint32_t attrib) {
  return Value(text).Nul().Pad().Version(4).U32(flags).U32(attrib).U64(kSomeTime).U64(kSomeTime).bytes();
}
// The record right after the NUL, its 32-bit words aligned from the
// value's start.
std::string V3WordsAligned(const std::string& text, uint32_t flags, uint32_t attrib) {
  return Value(text).Nul().Version(3).Pad().U32(flags).U32(attrib).U32(0).U64(5).U64(4096).bytes();
}

TEST(DosAttribValue, EveryFormSambaAndWineWrite) {
  struct {
    const char* what;
    std::string value;
    std::optional<uint32_t> want;
  } cases[] = {
      {"text", "0x22", 0x22},
      {"text and NUL", "0x22\0"s, 0x22},
      {"short text", "0x7", 0x07},
      {"mixed case", "0xfF", 0xFF},
      {"upper X", "0X21", 0x21},
      {"high bits kept for the caller", "0x2000", 0x2000},
      {"version 1", V1("0x20", 0x06), 0x06},
      {"version 3, valid", V3("0x20", 0x1, 0x07), 0x07},
      {"version 3, attribute not valid: the text", V3("0x20", 0x0, 0x07), 0x20},
      {"version 3, other flags only", V3("0x21", 0x6, 0x07), 0x21},
      {"version 4, valid", V4("0x20", 0x1, 0x23), 0x23},
      {"version 4, every flag", V4("0x20", 0xF, 0x23), 0x23},
      {"version 5, valid", V5("0x20", 0x1, 0x26), 0x26},
      {"version 4 aligned", V4Aligned("0x20", 0x1, 0x22), 0x22},
      {"version 4 aligned, longer text", V4Aligned("0x1234", 0x1, 0x22), 0x22},
      {"version 3, words aligned", V3WordsAligned("0x20", 0x1, 0x27), 0x27},
      {"empty text and record", V4("", 0x1, 0x02), 0x02},
      {"empty text and aligned record", V4Aligned("", 0x1, 0x02), 0x02},
      {"empty text, record not valid", V4("", 0x0, 0x02), std::nullopt},
      {"text unreadable, record valid", V4("zz", 0x1, 0x04), 0x04},
      {"versions disagree: the text", Value("0x21").Nul().U16(4).U16(3).U32(1).U32(6).bytes(), 0x21},
      {"unknown version: the text", Value("0x21").Nul().Version(2).U32(1).U32(6).bytes(), 0x21},
      {"record cut short: the text", Value("0x21").Nul().Version(4).U32(1).bytes(), 0x21},
      {"record of nothing: the text", "0x22\0\0"s, 0x22},
      {"stray bytes after the NUL", "0x22\0\x03\0\0\0"s, 0x22},
      {"no 0x", "22", std::nullopt},
      {"no digits", "0x", std::nullopt},
      {"not hex", "0xZZ", std::nullopt},
      {"a blank after", "0x22 ", std::nullopt},
      {"nine digits", "0x123456789", std::nullopt},
      {"empty", "", std::nullopt},
      {"a NUL alone", "\0"s, std::nullopt},
      // As Samba 4.17 writes it for "setmode +h": one NDR blob, its
      // version on an even offset and its words on multiples of four.
      {"Samba 4.17", "\0\0\x05\0\x05\0\0\0\x11\0\0\0\x02\0\0\0\x54\x6c\xd3\x42\x34\x93\xdd\x01"s, 0x02},
      {"version 4, NDR alignment", Value("0x20").Nul().Byte(0).Version(4).U32(1).U32(0x27).U64(kSomeTime).bytes(), 0x27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseDosAttribValue(c.value), c.want);
  }
}

TEST(DosAttribValue, AValueAsLongAsTheKernelAllows) {
  std::string value = V4("0x20", 0x1, 0x03);
  value.resize(65536, 'x');
  EXPECT_EQ(ParseDosAttribValue(value), 0x03u);
}

}  // namespace
}  // namespace host
