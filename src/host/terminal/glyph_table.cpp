// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/glyph_table.h"

#include <iconv.h>

#include <cctype>
#include <string_view>

#include "host/charset/cp437.h"

namespace host {
namespace {

// Look-alikes for the glyphs of the control range (0 is a blank already).
constexpr std::string_view kLowFallbacks =
    " ??????*?o??????"   // 00-0F: the bullet, the ring
    "><?!?\?-?^v><?-^v";  // 10-1F: triangles and arrows, the double bang
// 80-FF, in code page 437 order.
constexpr std::string_view kHighFallbacks =
    "CueaaaaceeeiiiAA"   // 80-8F: accented letters
    "EaAooouuyOUcLYPf"   // 90-9F
    "aiounNao?--?\?!<>"   // A0-AF
    "###|++++++|+++++"   // B0-BF: shades, then the frames
    "++++-++++++++-++"   // C0-CF
    "+++++++++++#####"   // D0-DF: frames, then blocks
    "????????????????"   // E0-EF: Greek and mathematics
    "=+><?\?/~o..?n2# ";  // F0-FF: the specks at F9 and FA, the no-break space
static_assert(kLowFallbacks.size() == 32 && kHighFallbacks.size() == 128);

// A byte that would drive the terminal instead of showing (C0, DEL).
bool Controls(const std::string& bytes) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// The glyph in the converter's character set; empty when it has none.
std::string Convert(iconv_t converter, char32_t code_point) {
  std::string utf8;
  AppendUtf8(utf8, code_point);
  char out[32];
  char* in_next = utf8.data();
  size_t in_left = utf8.size();
  char* out_next = out;
  size_t out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in_next, &in_left, &out_next, &out_left) == static_cast<size_t>(-1) ||
      in_left != 0) {
    return {};
  }
  // A stateful set's way back to its initial shift state.
  if (iconv(converter, nullptr, nullptr, &out_next, &out_left) == static_cast<size_t>(-1)) {
    return {};
  }
  return std::string(out, static_cast<size_t>(out_next - out));
}

}  // namespace

bool IsUtf8Codeset(std::string_view codeset) {
  std::string plain;
  for (char c : codeset) {
    if (c != '-' && c != '_') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return plain == "utf8";
}

GlyphTable Utf8Glyphs() {
  GlyphTable table;
  for (int character = 0; character < 256; ++character) {
    AppendUtf8(table[character], Cp437ToUnicode(static_cast<uint8_t>(character)));
  }
  return table;
}

char AsciiFallback(uint8_t character) {
  char32_t glyph = Cp437ToUnicode(character);
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
  if (character < 0x20) return kLowFallbacks[character];
  if (character >= 0x80) return kHighFallbacks[character - 0x80];
  return '?';  // 7F, the house
}

GlyphTable GlyphsForCodeset(std::string_view codeset,
                            const std::function<bool(char32_t)>& fits_one_cell) {
  if (IsUtf8Codeset(codeset)) return Utf8Glyphs();
  GlyphTable table;
  std::string name(codeset);
  iconv_t converter = iconv_open(name.c_str(), "UTF-8");
  for (int character = 0; character < 256; ++character) {
    auto byte = static_cast<uint8_t>(character);
    char32_t glyph = Cp437ToUnicode(byte);
    std::string bytes;
    if (converter != reinterpret_cast<iconv_t>(-1) &&
        (glyph < 0x80 || !fits_one_cell || fits_one_cell(glyph))) {
      bytes = Convert(converter, glyph);
    }
    if (bytes.empty() || Controls(bytes)) bytes.assign(1, AsciiFallback(byte));
    table[character] = std::move(bytes);
  }
  if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
  return table;
}

}  // namespace host
