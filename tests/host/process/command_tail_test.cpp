// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandTail, ArgumentsBecomeTheTailInCodePage437) {
  struct {
    std::vector<std::string> arguments;
    std::string want;
  } cases[] = {
      {{}, ""},
      {{"a:"}, "a:"},
      {{"b:", "more", "words"}, "b: more words"},
      {{" lead", "trail "}, " lead trail "},  // the core strips and cases
      {{"\xC3\xBC"}, "\x81"},                 // u umlaut
      {{"\xC3\x84\xC3\xA9\xCE\xB1"}, "\x8E\x82\xE0"},
      {{"\xE2\x95\x94\xE2\x95\x90"}, "\xC9\xCD"},  // box corner and edge
      {{"\xE2\x98\xBA"}, "\x01"},                  // the glyph of 01h
      {{"\x1B[31m"}, "\x1B[31m"},                  // ASCII stays ASCII
      {{"\xE2\x82\xAC"}, "?"},                     // no such glyph
      {{"\xF0\x9F\x98\x80x"}, "?x"},
      {{"\xFF" "a"}, "?a"},             // invalid byte
      {{"\xC3", "x"}, "? x"},           // cut short by the argument's end
      {{"\xE2\x82"}, "?"},              // cut short by the tail's end
      {{"\xED\xA0\x80"}, "?"},          // a surrogate
      {{"\xC1\xBF"}, "?"},              // overlong
  };
  for (const auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("volquill")};
    for (const std::string& argument : c.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(host::CommandTailFromArguments(static_cast<int>(argv.size()), argv.data()), c.want);
  }
}

TEST(CommandTail, BeginsWhereTheOptionsEnd) {
  struct {
    int first;
    std::string want;
  } cases[] = {{1, "-- a: b"}, {2, "a: b"}, {3, "b"}, {4, ""}};
  char* argv[] = {const_cast<char*>("volquill"), const_cast<char*>("--"), const_cast<char*>("a:"),
                  const_cast<char*>("b"), nullptr};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(host::CommandTailFromArguments(4, argv, c.first), c.want);
  }
}

TEST(CommandTail, IsCutAt127Bytes) {
  struct {
    std::string text;
    std::string want;
  } cases[] = {
      {std::string(127, 'x'), std::string(127, 'x')},
      {std::string(200, 'x'), std::string(127, 'x')},
      // Counted in code page 437 bytes, not in UTF-8's.
      {[] {
         std::string text;
         for (int i = 0; i < 130; ++i) text += "\xC3\xBC";
         return text;
       }(),
       std::string(127, '\x81')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(host::CommandTailFromText(c.text), c.want);
  }
}

}  // namespace
