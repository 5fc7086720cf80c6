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

// The names as a listing holds them (those that are their own DOS names
// as FCB forms, the rest among its names), each entry's attribute byte
// carrying a mark of its name, then sorted.
std::vector<std::string> Sorted(const std::vector<std::string>& names) {
  Listing listing;
  listing.AddHostName({});
  for (size_t i = 0; i < names.size(); ++i) {
    DirEntry& entry = listing.entries.emplace_back();
    entry.attributes = static_cast<uint8_t>(i % 7);
    if (IsOwnDosName(names[i], entry.fcb)) {
      entry.place = Listing::kHostNameIsDosName;
    } else {
      entry.place = listing.AddHostName(names[i]);
    }
  }
  SortByHostName(listing, 0);
  std::vector<std::string> out;
  for (const DirEntry& entry : listing.entries) {
    out.emplace_back(listing.HostName(entry).view());
    // The listed type travels with its name.
    size_t index = static_cast<size_t>(std::find(names.begin(), names.end(), out.back()) - names.begin());
    EXPECT_EQ(entry.attributes, index % 7) << out.back();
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
      "ABCDEFGH.TXT",             "ABCDEFGH.TX",             "ABCDEFGH.TXU",
      "ABCDEFGX",                 "ABCDEFGHA",               "ABC.T",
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

TEST(NameOrder, EveryByteValueAtEveryPlace) {
  // Large runs split on each byte of a chunk in turn, every byte value
  // from 0x01 to 0xFF among them; names alike in their first eight bytes
  // and names that end at each place.
  std::vector<std::string> names;
  const std::string base = "ABCDEFGHIJKLMNOP";
  for (size_t place = 0; place < base.size(); ++place) {
    for (int value = 1; value < 256; ++value) {
      std::string name = base;
      name[place] = static_cast<char>(value);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    names.push_back(base.substr(0, place + 1) + "~");
  }
  std::mt19937 random(11);
  for (int i = 0; i < 3000; ++i) {
    std::string name(1 + random() % 20, ' ');
    for (char& c : name) c = static_cast<char>(1 + random() % 255);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::shuffle(names.begin(), names.end(), random);
  EXPECT_EQ(Sorted(names), ByWholeNames(names));
}

TEST(NameOrder, ANameListedManyTimes) {
  // More entries of one name than are sorted by comparison alone.
  std::vector<std::string> names(200, "SAME.TXT");
  names.push_back("later");
  names.push_back("A");
  Listing listing;
  listing.AddHostName({});
  for (const std::string& name : names) {
    DirEntry& entry = listing.entries.emplace_back();
    entry.place = IsOwnDosName(name, entry.fcb) ? Listing::kHostNameIsDosName : listing.AddHostName(name);
  }
  SortByHostName(listing, 0);
  ASSERT_EQ(listing.entries.size(), names.size());
  EXPECT_EQ(listing.HostName(listing.entries[0]).view(), "A");
  for (size_t i = 1; i <= 200; ++i) EXPECT_EQ(listing.HostName(listing.entries[i]).view(), "SAME.TXT") << i;
  EXPECT_EQ(listing.HostName(listing.entries[201]).view(), "later");
  EXPECT_EQ(listing.entries[1].place, Listing::kHostNameIsDosName);
  for (size_t i = 2; i <= 200; ++i) EXPECT_NE(listing.entries[i].place, Listing::kHostNameIsDosName) << i;
}

TEST(NameOrder, ANameListedTwiceKeepsBothEntries) {
  // A damaged file system's: the later of two own DOS names keeps its
  // host name among the names, so that it can take an alias.
  Listing listing;
  listing.AddHostName({});
  for (const char* name : {"TWICE.TXT", "b", "TWICE.TXT", "TWICE.TXT"}) {
    DirEntry& entry = listing.entries.emplace_back();
    entry.place = IsOwnDosName(name, entry.fcb) ? Listing::kHostNameIsDosName : listing.AddHostName(name);
  }
  SortByHostName(listing, 0);
  ASSERT_EQ(listing.entries.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(listing.HostName(listing.entries[i]).view(), "TWICE.TXT") << i;
  EXPECT_EQ(listing.HostName(listing.entries[3]).view(), "b");
  EXPECT_EQ(listing.entries[0].place, Listing::kHostNameIsDosName);
  EXPECT_NE(listing.entries[1].place, Listing::kHostNameIsDosName);
  EXPECT_NE(listing.entries[2].place, Listing::kHostNameIsDosName);
}

TEST(NameOrder, AnEmptyDirectoryAndOneName) {
  EXPECT_TRUE(Sorted({}).empty());
  EXPECT_EQ(Sorted({"only"}), std::vector<std::string>{"only"});
}

}  // namespace
}  // namespace host
