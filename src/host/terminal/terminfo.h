// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A compiled terminfo entry (the term(5) format that tic writes), read from
// its bytes: the names, the booleans, the numbers (16-bit in the legacy
// format, 32-bit in the newer one) and the strings. The extended section
// that may follow is not read. The program reads the format itself so that
// it needs no library beyond the C library to build or to run. The bytes
// come from a file anyone may have written: whatever they hold, the reader
// stays inside them, and an entry that contradicts itself is no entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The capabilities the program asks about, by their place in the standard
// order that every compiled entry keeps (term.h's order).
enum class TerminfoFlag : uint16_t {
  kAutoRightMargin = 1,   // am: writing the last column wraps
  kEatNewlineGlitch = 4,  // xenl: ... only at the next character
};
enum class TerminfoNumber : uint16_t {
  kMaxColors = 13,  // colors
};
enum class TerminfoString : uint16_t {
  kCursorInvisible = 13,  // civis
  kCursorNormal = 16,     // cnorm
  kEnterBlinkMode = 26,   // blink
  kEnterAmMode = 151,     // smam: autowrap on
  kExitAmMode = 152,      // rmam: autowrap off
};

// No real entry comes near this; a bigger file is not one.
inline constexpr size_t kTerminfoMostBytes = 32768;

struct TerminfoEntry {
  std::string names;  // "xterm|xterm terminal emulator (X Window System)"
  std::vector<bool> flags;
  std::vector<int32_t> numbers;  // negative: absent or cancelled
  std::vector<std::optional<std::string>> strings;

  bool Has(TerminfoFlag flag) const;
  std::optional<int32_t> Get(TerminfoNumber number) const;
  // nullptr when the entry lacks it.
  const std::string* Get(TerminfoString string) const;
};

// The entry, or nothing when the bytes are not a whole one.
std::optional<TerminfoEntry> ParseTerminfo(std::string_view bytes);

}  // namespace host
