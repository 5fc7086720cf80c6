// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/key_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<uint16_t> KeysOf(host::KeyParser& parser) {
  std::vector<uint16_t> keys;
  while (parser.HasKey()) keys.push_back(parser.NextKey());
  return keys;
}

std::string Hex(const std::vector<uint16_t>& keys) {
  std::string out;
  for (uint16_t key : keys) {
    char word[8];
    std::snprintf(word, sizeof word, "%04X ", key);
    out += word;
  }
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  bool timeout;  // the caller reports the Esc timeout after the bytes
  std::vector<uint16_t> want;
};

const Case kCases[] = {
    // Printable keys: the character and the US layout's scan code.
    {"letter", "a", false, {0x1E61}},
    {"capital", "Q", false, {0x1051}},
    {"digit and symbols", "1!/ ", false, {0x0231, 0x0221, 0x352F, 0x3920}},
    {"tilde and backslash", "~\\", false, {0x297E, 0x2B5C}},
    // UTF-8 keys give their code page 437 byte, no scan code.
    {"u umlaut", "\xC3\xBC", false, {0x0081}},
    {"pound sign and box corner", "\xC2\xA3\xE2\x95\x94", false, {0x009C, 0x00C9}},
    {"no such glyph", "\xE2\x82\xAC", false, {}},
    {"C1 control", "\xC2\x85", false, {}},
    {"invalid UTF-8 is dropped, the next key stays", "\xC3" "a", false, {0x1E61}},
    {"stray continuation byte", "\x80" "b", false, {0x3062}},
    {"overlong form", "\xC0\xAF", false, {}},
    // Control keys.
    {"enter", "\r", false, {0x1C0D}},
    {"backspace as DEL", "\x7F", false, {0x0E08}},
    {"backspace as BS", "\x08", false, {0x0E08}},
    {"tab", "\t", false, {0x0F09}},
    {"ctrl+c is an ordinary key", "\x03", false, {0x2E03}},
    {"ctrl+a and ctrl+z", "\x01\x1A", false, {0x1E01, 0x2C1A}},
    {"ctrl+j", "\n", false, {0x240A}},
    {"ctrl+@ is not the break key", std::string(1, '\0'), false, {0x0300}},
    // Esc: alone only after the timeout.
    {"esc waits for the timeout", "\x1B", false, {}},
    {"lone esc after the timeout", "\x1B", true, {0x011B}},
    {"two escs", "\x1B\x1B", true, {0x011B, 0x011B}},
    {"alt+letter", "\x1B" "x", false, {0x2D00}},
    {"alt+digit", "\x1B" "1", false, {0x7800}},
    {"esc then a key without alt form", "\x1B" ",", false, {0x011B, 0x332C}},
    {"esc [ alone is alt+[", "\x1B[", true, {0x011B, 0x1A5B}},
    {"esc O alone is alt+O", "\x1BO", true, {0x1800}},
    // Cursor and editing keys, both forms.
    {"up down right left", "\x1B[A\x1B[B\x1B[C\x1B[D", false, {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"application cursor keys", "\x1BOA\x1BOB\x1BOC\x1BOD", false, {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"home end as letters", "\x1B[H\x1B[F\x1BOH\x1BOF", false, {0x4700, 0x4F00, 0x4700, 0x4F00}},
    {"home ins del end pgup pgdn", "\x1B[1~\x1B[2~\x1B[3~\x1B[4~\x1B[5~\x1B[6~", false,
     {0x4700, 0x5200, 0x5300, 0x4F00, 0x4900, 0x5100}},
    {"rxvt home and end", "\x1B[7~\x1B[8~", false, {0x4700, 0x4F00}},
    // Function keys.
    {"F1-F4 as SS3", "\x1BOP\x1BOQ\x1BOR\x1BOS", false, {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"F1-F5 as numbers", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~\x1B[15~", false,
     {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"F6-F10", "\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~", false,
     {0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
    {"F11 F12", "\x1B[23~\x1B[24~", false, {0x8500, 0x8600}},
    {"linux console F1-F5", "\x1B[[A\x1B[[E", false, {0x3B00, 0x3F00}},
    // ;N modifier forms: Shift 2, Alt 3, Ctrl 5.
    {"shift+F1 csi", "\x1B[1;2P", false, {0x5400}},
    {"ctrl+F1 ss3 short form", "\x1BO5P", false, {0x5E00}},
    {"alt+F10", "\x1B[21;3~", false, {0x7100}},
    {"ctrl+F12 shift+F11", "\x1B[24;5~\x1B[23;2~", false, {0x8A00, 0x8700}},
    {"ctrl+up ctrl+left ctrl+right", "\x1B[1;5A\x1B[1;5D\x1B[1;5C", false, {0x8D00, 0x7300, 0x7400}},
    {"shift+up is up", "\x1B[1;2A", false, {0x4800}},
    {"ctrl+alt+del is alt+del", "\x1B[3;7~", false, {0xA300}},
    {"ctrl+pgup ctrl+home", "\x1B[5;5~\x1B[1;5H", false, {0x8400, 0x7700}},
    {"shift+tab", "\x1B[Z", false, {0x0F00}},
    // What is not a key of ours is dropped; what follows it still counts.
    {"unknown final", "\x1B[1;2Xa", false, {0x1E61}},
    {"unknown number", "\x1B[99~a", false, {0x1E61}},
    {"private marker", "\x1B[?1;2c" "a", false, {0x1E61}},
    {"overlong sequence", "\x1B[111111111111111111111111~a", false, {0x1E61}},
    {"a control byte cuts a sequence", "\x1B[1\r", false, {0x1C0D}},
    {"an unfinished sequence at the timeout", "\x1B[1;5", true, {}},
    {"keys in a row", "ab\x1B[Ac", false, {0x1E61, 0x3062, 0x4800, 0x2E63}},
};

TEST(KeyParser, TurnsTerminalBytesIntoPcKeystrokes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host::KeyParser parser;
    parser.Feed(c.bytes);
    if (c.timeout) parser.Timeout();
    EXPECT_EQ(Hex(KeysOf(parser)), Hex(c.want));
    EXPECT_FALSE(c.timeout && parser.Incomplete());
  }
}

TEST(KeyParser, NoKeyIsTheBreakWord) {
  // Every single byte, and every byte after an Esc, gives words other than 0.
  for (int byte = 0; byte < 256; ++byte) {
    for (bool after_escape : {false, true}) {
      SCOPED_TRACE(byte);
      host::KeyParser parser;
      if (after_escape) parser.Feed(0x1B);
      parser.Feed(static_cast<uint8_t>(byte));
      parser.Timeout();
      for (uint16_t key : KeysOf(parser)) EXPECT_NE(key, 0);
    }
  }
}

TEST(KeyParser, SequencesSplitAcrossReadsArriveWhole) {
  struct Split {
    std::string first, second;
    std::vector<uint16_t> want;
  } splits[] = {
      {"\x1B", "[A", {0x4800}},
      {"\x1B[", "1;5C", {0x7400}},
      {"\x1B[2", "4~", {0x8600}},
      {"\x1BO", "P", {0x3B00}},
      {"\xE2\x95", "\x9D", {0x00BC}},
  };
  for (const Split& split : splits) {
    SCOPED_TRACE(Hex(split.want));
    host::KeyParser parser;
    parser.Feed(split.first);
    EXPECT_TRUE(parser.Incomplete());
    EXPECT_FALSE(parser.HasKey());
    parser.Feed(split.second);
    EXPECT_FALSE(parser.Incomplete());
    EXPECT_EQ(Hex(KeysOf(parser)), Hex(split.want));
  }
}

TEST(KeyParser, TimeoutWithNothingWaitingChangesNothing) {
  host::KeyParser parser;
  parser.Feed("a");
  parser.Timeout();
  parser.Timeout();
  EXPECT_EQ(Hex(KeysOf(parser)), Hex({0x1E61}));
}

}  // namespace
