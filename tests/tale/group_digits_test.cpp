// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// GroupDigits at every boundary of its width table, on NumberText's form
// (a sign character, then the digits), and on characters it never looks at.
#include "tale/group_digits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GroupDigits, FillsEachRangeOfLengthsToItsWidthAndSeparatesTheGroups) {
  struct {
    std::string input;
    std::string want;
  } cases[] = {
      {" 0", "0"},
      {" 7", "7"},
      {" 12", "12"},
      {" 512", "512"},
      // 3 | 4
      {" 999", "999"},
      {" 1024", "  1,024"},
      {" 12345", " 12,345"},
      {" 999936", "999,936"},
      // 6 | 7
      {" 1000000", "  1,000,000"},
      {" 33554432", " 33,554,432"},
      {" 81920000", " 81,920,000"},
      {" 123456789", "123,456,789"},
      // 9 | 10
      {" 1073741824", "  1,073,741,824"},
      {" 31948800000", " 31,948,800,000"},
      {" 999999999999", "999,999,999,999"},
      // 12 | 13
      {" 1000000000000", "  1,000,000,000,000"},
      {" 1649065984000", "  1,649,065,984,000"},
      {" 17592186044416", " 17,592,186,044,416"},
      {" 281462092005375", "281,462,092,005,375"},
      {" 999999999999999", "999,999,999,999,999"},
      // 15 | 16: no separators, and the sign blank is gone.
      {" 1000000000000000", "1000000000000000"},
      {" 9007199254740992", "9007199254740992"},
      // NumberText's widest: 16 significant digits and an exponent.
      {" 3.402823669209385D+38", "3.402823669209385D+38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.input << '"');
    vq::Text<32> text;
    EXPECT_TRUE(text.Assign(c.input));
    vq::GroupDigits(text);
    EXPECT_EQ(std::string(text.View()), c.want);
  }
}

TEST(GroupDigits, WorksOnTheLengthAloneWhateverTheCharacters) {
  struct {
    std::string input;
    std::string want;
  } cases[] = {
      {"-1234", "  1,234"},
      {" 1D+16", " 1D,+16"},
      {"xabcdefg", "  a,bcd,efg"},
      {"xabcdefghijklm", "  a,bcd,efg,hij,klm"},
      {"xabcdefghijklmnop", "abcdefghijklmnop"},
      {"#", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.input << '"');
    vq::Text<32> text;
    EXPECT_TRUE(text.Assign(c.input));
    vq::GroupDigits(text);
    EXPECT_EQ(std::string(text.View()), c.want);
  }
}

}  // namespace
