// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The DOS routines over the in-memory kernel: drive letters and codes, the
// current directory, free space, and the directory search that runs in the
// program's own transfer area while the caller's stays as it was.
#include "dos/dos_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "memory_dos.h"
#include "pc/find_record.h"

namespace {

using memdos::Entry;
using memdos::MemoryDos;

// A text as the routines take it, the caller's NUL appended when asked.
vq::Text<128> TextOf(std::string_view text, bool with_nul = false) {
  vq::Text<128> result;
  EXPECT_TRUE(result.Assign(text));
  if (with_nul) {
    EXPECT_TRUE(result.Append('\0'));
  }
  return result;
}

std::string Bytes(const vq::TextBuffer& text) { return std::string(text.View()); }

class DosServices : public ::testing::Test {
 protected:
  DosServices() {
    dos.AddDrive('A');
    dos.AddDrive('C');
    dos.AddDrive('Z');
    dos.SetCurrentDrive('C');
  }
  MemoryDos dos;
  vq::DosRoutines routines{dos};
};

TEST_F(DosServices, CurrentDriveLetterIsTheCurrentDrivesUpperCaseLetter) {
  for (char current : {'C', 'A', 'Z'}) {
    SCOPED_TRACE(current);
    dos.SetCurrentDrive(current);
    EXPECT_EQ(vq::CurrentDriveLetter(routines), current);
  }
}

TEST_F(DosServices, SelectDriveTakesTheDriveFromTheFirstCharacterAlone) {
  struct {
    std::string_view text;
    char want_current;
    std::string_view want_call;
  } cases[] = {
      {"A:", 'A', "0E 0"},
      {"a:", 'A', "0E 0"},
      {"A", 'A', "0E 0"},
      {"A:\\DOS", 'A', "0E 0"},
      {"z", 'Z', "0E 25"},
      {"C:", 'C', "0E 2"},
      // No such drive: DOS ignores the number and nothing changes.
      {"Q:", 'C', "0E 16"},
      // Code 0 (the current drive elsewhere) is number FFh here: no drive.
      {"@", 'C', "0E 255"},
      {"`:", 'C', "0E 255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    dos.SetCurrentDrive('C');
    dos.calls.clear();
    vq::SelectDrive(routines, TextOf(c.text));
    EXPECT_EQ(dos.current_letter(), c.want_current);
    EXPECT_EQ(dos.calls, std::vector<std::string>{std::string(c.want_call)});
  }
}

TEST_F(DosServices, GetCurrentDirectoryOverwritesTheTextWithoutChangingItsLength) {
  struct {
    std::string directory;
    std::string want_text;  // the 64 characters afterwards
    int16_t want_length;
  } cases[] = {
      {"", std::string(64, '\0'), 0},
      {"DOS\\UTIL", std::string("DOS\\UTIL") + std::string(56, '\0'), 8},
      {"GAMES", std::string("GAMES") + std::string(59, '\0'), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    if (!c.directory.empty()) dos.AddDirectory('C', c.directory);
    dos.SetCurrentDirectory('C', c.directory);
    vq::Text<64> text;
    EXPECT_TRUE(text.Fill('\0', 64));
    EXPECT_EQ(vq::GetCurrentDirectory(routines, text), c.want_length);
    EXPECT_EQ(Bytes(text), c.want_text);
  }
}

TEST_F(DosServices, GetCurrentDirectoryReadsTheCurrentDriveAndStopsAtTheFirstNul) {
  dos.AddDirectory('A', "DOCS");
  dos.SetCurrentDirectory('A', "DOCS");
  dos.SetCurrentDrive('A');
  vq::Text<64> text;
  EXPECT_TRUE(text.Fill('#', 64));  // what the service does not write stays
  EXPECT_EQ(vq::GetCurrentDirectory(routines, text), 4);
  EXPECT_EQ(Bytes(text), std::string("DOCS") + '\0' + std::string(59, '#'));
  EXPECT_EQ(dos.calls.back(), "47 0");
}

TEST_F(DosServices, GetCurrentDirectoryDeliversADirectoryFarDeeperThanDosAllows) {
  std::string deep;
  for (int i = 0; i < 60; ++i) {
    if (i > 0) deep.push_back('\\');
    deep.append("LEVEL").append(std::to_string(i));
  }
  dos.AddDirectory('C', deep);
  dos.SetCurrentDirectory('C', deep);
  vq::Text<pc::kCurrentDirectoryCapacity> text;
  EXPECT_TRUE(text.Fill('\0', pc::kCurrentDirectoryCapacity));
  ASSERT_EQ(vq::GetCurrentDirectory(routines, text), static_cast<int16_t>(deep.size()));
  EXPECT_EQ(std::string(text.Data(), deep.size()), deep);
}

TEST_F(DosServices, GetFreeSpaceDeliversTheFourValuesOfTheDriveTheTextNames) {
  dos.drive('A').free = {11, 22, 512, 1};
  dos.drive('C').free = {1000, 5'000'000, 512, 8};  // more clusters than 16 bits hold
  struct {
    std::string_view text;
    std::string_view want_call;
    pc::DiskFree want;
  } cases[] = {
      {"", "36 0", {1000, 5'000'000, 512, 8}},
      {std::string_view("A:\0", 3), "36 1", {11, 22, 512, 1}},
      {std::string_view("a:\\SUB\0", 7), "36 1", {11, 22, 512, 1}},
      {std::string_view("C:\0", 3), "36 3", {1000, 5'000'000, 512, 8}},
      {std::string_view("Q:\0", 3), "36 17", {0, 0, 0, 0xFFFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    dos.calls.clear();
    pc::DiskFree free = vq::GetFreeSpace(routines, TextOf(c.text));
    EXPECT_EQ(dos.calls, std::vector<std::string>{std::string(c.want_call)});
    EXPECT_EQ(free.free_clusters, c.want.free_clusters);
    EXPECT_EQ(free.total_clusters, c.want.total_clusters);
    EXPECT_EQ(free.bytes_per_sector, c.want.bytes_per_sector);
    EXPECT_EQ(free.sectors_per_cluster, c.want.sectors_per_cluster);
  }
}

class Search : public DosServices {
 protected:
  Search() {
    dos.AddEntry('C', "", Entry{"COMMAND.COM", 0x20, 0x0001'2345, 0x6BBD, 0x18CF});
    dos.AddEntry('C', "", Entry{"IO.SYS", 0x07});
    dos.AddEntry('C', "", Entry{"README", 0x00});
    dos.SetTransferArea(callers_area.data());
    dos.calls.clear();
  }
  std::string FoundNameOf() {
    vq::Text<12> name;
    EXPECT_TRUE(name.Fill(' ', 12));
    name.Truncate(vq::FoundName(routines, name));
    return Bytes(name);
  }
  std::array<uint8_t, 128> callers_area{};
  vq::Text<4> pattern = [] {
    vq::Text<4> p;
    EXPECT_TRUE(p.Assign(std::string_view("*.*\0", 4)));
    return p;
  }();
};

TEST_F(Search, FindFirstAndFindNextRunInThePrivateAreaAndGiveTheCallersBack) {
  EXPECT_EQ(vq::FindFirst(routines, pattern, 0x16), 0);
  EXPECT_EQ(dos.calls, (std::vector<std::string>{"2F", "1A", std::string("4E *.* 22"), "1A"}));
  EXPECT_EQ(dos.GetTransferArea(), callers_area.data());
  EXPECT_EQ(callers_area, (std::array<uint8_t, 128>{})) << "the caller's area was written";
  EXPECT_EQ(FoundNameOf(), "COMMAND.COM");

  dos.calls.clear();
  EXPECT_EQ(vq::FindNext(routines), 0);
  EXPECT_EQ(dos.calls, (std::vector<std::string>{"2F", "1A", "4F", "1A"}));
  EXPECT_EQ(dos.GetTransferArea(), callers_area.data());
  EXPECT_EQ(FoundNameOf(), "IO.SYS");

  EXPECT_EQ(vq::FindNext(routines), 0);
  EXPECT_EQ(FoundNameOf(), "README");
  EXPECT_EQ(vq::FindNext(routines), 18);
  // The last entry found stays in the area after the search has ended.
  EXPECT_EQ(FoundNameOf(), "README");
  EXPECT_EQ(dos.GetTransferArea(), callers_area.data());
  EXPECT_EQ(callers_area, (std::array<uint8_t, 128>{}));
}

TEST_F(Search, TheSearchGoesOnWhateverAreaTheCallerSetsBetweenCalls) {
  ASSERT_EQ(vq::FindFirst(routines, pattern, 0), 0);
  EXPECT_EQ(FoundNameOf(), "COMMAND.COM");
  std::array<uint8_t, 128> other{};
  dos.SetTransferArea(other.data());
  EXPECT_EQ(vq::FindNext(routines), 0);
  EXPECT_EQ(FoundNameOf(), "README") << "mask 0 skips the hidden system file";
  EXPECT_EQ(dos.GetTransferArea(), other.data());
  EXPECT_EQ(vq::FindNext(routines), 18);
}

TEST_F(Search, FindFirstWithAnEmptyPatternGivesMinusOneAndSearchesNothing) {
  ASSERT_EQ(vq::FindFirst(routines, pattern, 0x16), 0);
  auto area_before = routines.area.bytes;
  dos.calls.clear();
  vq::Text<4> empty;
  EXPECT_EQ(vq::FindFirst(routines, empty, 0x16), -1);
  EXPECT_EQ(dos.calls, (std::vector<std::string>{"2F", "1A", "1A"}));
  EXPECT_EQ(dos.GetTransferArea(), callers_area.data());
  EXPECT_EQ(routines.area.bytes, area_before);
}

TEST_F(Search, FindFirstReportsTheErrorWhenNothingMatches) {
  auto missing = TextOf("NOSUCH.TXT", true);
  EXPECT_NE(vq::FindFirst(routines, missing, 0x16), 0);
  EXPECT_EQ(dos.GetTransferArea(), callers_area.data());
}

TEST_F(Search, FoundNameNeedsTwelveCharactersAndWritesOnlyTheName) {
  struct {
    std::string_view text;
    bool search_first;
    std::string_view want_text;
    int16_t want_count;
  } cases[] = {
      // Before any search the area is all zero.
      {"            ", false, "            ", 0},
      {"###########", true, "###########", -1},
      {"", true, "", -1},
      {"            ", true, "COMMAND.COM ", 11},
      {"##############", true, "COMMAND.COM###", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    vq::DosRoutines fresh{dos};
    if (c.search_first) {
      ASSERT_EQ(vq::FindFirst(fresh, pattern, 0x16), 0);
    }
    auto text = TextOf(c.text);
    EXPECT_EQ(vq::FoundName(fresh, text), c.want_count);
    EXPECT_EQ(Bytes(text), c.want_text);
  }
}

TEST_F(Search, FoundNameTakesTwelveCharactersAtMost) {
  // A record whose name field has no NUL in its first twelve bytes.
  for (int i = 0; i < pc::FindRecord::kNameSize; ++i) {
    routines.area.bytes[pc::FindRecord::kNameAt + i] = 'N';
  }
  vq::Text<16> text;
  EXPECT_TRUE(text.Fill('.', 16));
  EXPECT_EQ(vq::FoundName(routines, text), 12);
  EXPECT_EQ(Bytes(text), "NNNNNNNNNNNN....");
}

TEST_F(Search, GetAttributesAsksForTheNameInTheCurrentDirectory) {
  struct {
    std::string_view name;
    uint16_t want;
  } cases[] = {{"IO.SYS", 0x07}, {"command.com", 0x20}, {"README", 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(vq::GetAttributes(routines, TextOf(c.name, true)), c.want);
  }
}

TEST_F(Search, SetAttributesChangesTheNamedFile) {
  EXPECT_EQ(vq::SetAttributes(routines, TextOf("README", true), 0x23), 0);
  EXPECT_EQ(vq::GetAttributes(routines, TextOf("README", true)), 0x23);
}

TEST_F(Search, TheRecordReadersUnpackTheFoundEntry) {
  ASSERT_EQ(vq::FindFirst(routines, pattern, 0x16), 0);
  // COMMAND.COM: archive, 74,565 bytes, 13:29:58 (0x6BBD), 1992-06-15 (0x18CF).
  EXPECT_EQ(vq::FoundAttribute(routines), 0x20);
  vq::FoundFileSize size = vq::FoundSize(routines);
  EXPECT_EQ(size.low_word, 0x2345);
  EXPECT_EQ(size.high_word, 0x0001);
  vq::FoundFileTime time = vq::FoundTime(routines);
  EXPECT_EQ(time.hour, 13);
  EXPECT_EQ(time.minute, 29);
  EXPECT_EQ(time.second, 58);
  vq::FoundFileDate date = vq::FoundDate(routines);
  EXPECT_EQ(date.month, 6);
  EXPECT_EQ(date.day, 15);
  EXPECT_EQ(date.year, 1992);
}

TEST(TransferArea, HasTheFindRecordLayoutAndStartsAllZero) {
  vq::PrivateTransferArea area;
  EXPECT_EQ(sizeof(area.bytes), 43u);
  EXPECT_EQ(area.bytes, (std::array<uint8_t, 43>{}));
  EXPECT_EQ(pc::FindRecord::kSearchStateSize, 21);
  EXPECT_EQ(pc::FindRecord::kAttributeAt, 21);
  EXPECT_EQ(pc::FindRecord::kTimeAt, 22);
  EXPECT_EQ(pc::FindRecord::kDateAt, 24);
  EXPECT_EQ(pc::FindRecord::kSizeAt, 26);
  EXPECT_EQ(pc::FindRecord::kNameAt, 30);
  EXPECT_EQ(pc::FindRecord::kNameSize, 13);
}

// The view reads DOS's bytes as DOS lays them out, words low byte first.
TEST(TransferArea, TheRecordViewReadsTheBytesDosWrites) {
  std::array<uint8_t, 43> bytes{};
  const uint8_t entry[] = {0x21, 0x34, 0x12, 0x78, 0x56, 0xEF, 0xCD, 0xAB, 0x89,
                           'A',  'B',  '.',  'C',  0};
  std::copy(std::begin(entry), std::end(entry), bytes.begin() + 21);
  pc::FindRecord record(bytes.data());
  EXPECT_EQ(record.SearchState(), bytes.data());
  EXPECT_EQ(record.Attribute(), 0x21);
  EXPECT_EQ(record.Time(), 0x1234);
  EXPECT_EQ(record.Date(), 0x5678);
  EXPECT_EQ(record.SizeLowWord(), 0xCDEF);
  EXPECT_EQ(record.SizeHighWord(), 0x89AB);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.Name())), "AB.C");
}

// The kernel's own search rule, which the censuses' tables rest on.
TEST(MemoryDosSearch, FindsByTheAttributeMaskAsDosDoes) {
  for (int attribute = 0; attribute <= 0x3F; ++attribute) {
    SCOPED_TRACE(attribute);
    bool label = attribute & 0x08;
    bool special = attribute & 0x16;
    EXPECT_EQ(MemoryDos::Matches(static_cast<uint8_t>(attribute), 0x00), !label && !special);
    EXPECT_EQ(MemoryDos::Matches(static_cast<uint8_t>(attribute), 0x16), !label);
  }
}

}  // namespace
