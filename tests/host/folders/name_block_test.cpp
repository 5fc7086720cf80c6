// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A directory's names in byte order, eight bytes at a time: the same order
// as comparing the names whole, where names share long beginnings, end
// inside or right at the end of a chunk of eight, or hold bytes above
// 0x7F (which sort after every ASCII byte).
#include "host/folders/name_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace host {
namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& names) {
  NameBlock block;
  for (size_t i = 0; i < names.size(); ++i) block.Add(static_cast<uint8_t>(i % 7), names[i]);
  std::vector<std::string> out;
  for (const NamePlace& place : InByteOrder(block)) {
    out.emplace_back(place.In(block));
    // The listed type travels with its name.
    size_t index = static_cast<size_t>(std::find(names.begin(), names.end(), out.back()) - names.begin());
    EXPECT_EQ(place.TypeIn(block), index % 7) << out.back();
  }
  return out;
}

std::vector<std::string> ByWholeNames(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NameOrder, Table) {
  std::vector<std::string> names = {
      "long name number 10.text", "long name number 9.text", "long name number 1.text",
      "long nam",                 "long name",               "long name number",
      "long name number 1",       "long name number 1.tex",  "long name number 1.texta",
      "ABCDEFGH",                 "ABCDEFG",                 "ABCDEFGHI",
      "ABCDEFGHABCDEFGH",         "ABCDEFGHABCDEFG",         "ABCDEFGHABCDEFGHA",
      "caf\xC3\xA9",              "cafe",                    "caf\xFF",
      "a",                        "B",                       "\x01",
      ".hidden",                  "..x",                     "~tilde",
  };
  EXPECT_EQ(Sorted(names), ByWholeNames(names));
}

TEST(NameOrder, ManyNamesAlike) {
  // Shared beginnings of 0 to 40 bytes, then a few bytes from a small
  // alphabet: runs of equal chunks at every depth.
  std::mt19937 random(7);
  const std::string alphabet = "aAz0.~ \x80\xC3\xFF";
  std::vector<std::string> names;
  for (int i = 0; names.size() < 5000; ++i) {
    std::string name(static_cast<size_t>(random() % 41), 'p');
    for (int j = static_cast<int>(random() % 5); j >= 0; --j) name += alphabet[random() % alphabet.size()];
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  EXPECT_EQ(Sorted(names), ByWholeNames(names));
}

TEST(NameOrder, AnEmptyDirectoryAndOneName) {
  EXPECT_TRUE(Sorted({}).empty());
  EXPECT_EQ(Sorted({"only"}), std::vector<std::string>{"only"});
}

}  // namespace
}  // namespace host
