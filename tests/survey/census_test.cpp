// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Both censuses of the root directory: every attribute value 00h to 3Fh, the
// first search for plain files that can end a census at once, "." and ".."
// outside the root, and counts beyond what 16 bits hold.
#include <string>
#include <vector>

#include "survey/disk_census.h"
#include "survey/root_file_census.h"
#include "survey/root_subdirectory_census.h"
#include "survey_fixture.h"

namespace {

using memdos::Entry;
using survey_test::SurveyTest;

// What a file counts as, by the rule: a word without a bit outside 27h adds
// to the counter of each of its read-only, hidden and system bits.
struct FileCounts {
  int32_t root = 0, hidden = 0, system = 0, read_only = 0;
};
FileCounts FileCountsOf(uint16_t attribute) {
  FileCounts counts;
  if ((attribute & ~0x27) != 0) return counts;
  counts.read_only = attribute & 0x01 ? 1 : 0;
  counts.hidden = attribute & 0x02 ? 1 : 0;
  counts.system = attribute & 0x04 ? 1 : 0;
  return counts;
}

// A directory is a word with the directory bit and no bit outside 37h.
struct DirectoryCounts {
  int32_t subdirectories = 0, hidden = 0;
};
DirectoryCounts DirectoryCountsOf(uint16_t attribute) {
  DirectoryCounts counts;
  if ((attribute & 0x10) == 0 || (attribute & ~0x37) != 0) return counts;
  counts.subdirectories = 1;
  counts.hidden = attribute & 0x02 ? 1 : 0;
  return counts;
}

class Census : public SurveyTest {
 protected:
  void Add(const std::string& name, uint8_t attribute) { dos.AddEntry('C', "", Entry{name, attribute}); }
  vq::DiskCensus Count() { return vq::TakeCensus(routines); }
};

TEST_F(Census, EveryAttributeValueCountsByTheWordTheQueryGives) {
  // The search sees a plain file; the query by name answers the value.
  for (uint16_t value = 0; value <= 0x3F; ++value) {
    SCOPED_TRACE(::testing::Message() << "attribute " << std::hex << value);
    memdos::MemoryDos fresh;
    fresh.AddDrive('C');
    fresh.SetCurrentDrive('C');
    fresh.AddEntry('C', "", Entry{"FIRST.TXT", 0x00});
    Entry entry{"ENTRY.DAT", 0x00};
    entry.reported_attributes = value;
    fresh.AddEntry('C', "", entry);
    vq::DosRoutines fresh_routines{fresh};
    vq::DiskCensus census = vq::TakeCensus(fresh_routines);
    FileCounts want = FileCountsOf(value);
    DirectoryCounts want_directories = DirectoryCountsOf(value);
    EXPECT_EQ(census.root_entry_count, 2);
    EXPECT_EQ(census.read_only_file_count, want.read_only);
    EXPECT_EQ(census.hidden_file_count, want.hidden);
    EXPECT_EQ(census.system_file_count, want.system);
    EXPECT_EQ(census.subdirectory_count, want_directories.subdirectories);
    EXPECT_EQ(census.hidden_subdirectory_count, want_directories.hidden);
  }
}

TEST_F(Census, EveryAttributeValueOfARealEntryIsFoundAndCounted) {
  // With the entry's own attribute the second search (mask 16h) finds all
  // but a volume label.
  for (uint16_t value = 0; value <= 0x3F; ++value) {
    SCOPED_TRACE(::testing::Message() << "attribute " << std::hex << value);
    memdos::MemoryDos fresh;
    fresh.AddDrive('C');
    fresh.SetCurrentDrive('C');
    fresh.AddEntry('C', "", Entry{"FIRST.TXT", 0x00});
    fresh.AddEntry('C', "", Entry{"ENTRY", static_cast<uint8_t>(value)});
    vq::DosRoutines fresh_routines{fresh};
    vq::DiskCensus census = vq::TakeCensus(fresh_routines);
    bool found = (value & 0x08) == 0;
    FileCounts want = found ? FileCountsOf(value) : FileCounts{};
    DirectoryCounts want_directories = found ? DirectoryCountsOf(value) : DirectoryCounts{};
    EXPECT_EQ(census.root_entry_count, found ? 2 : 1);
    EXPECT_EQ(census.read_only_file_count, want.read_only);
    EXPECT_EQ(census.hidden_file_count, want.hidden);
    EXPECT_EQ(census.system_file_count, want.system);
    EXPECT_EQ(census.subdirectory_count, want_directories.subdirectories);
    EXPECT_EQ(census.hidden_subdirectory_count, want_directories.hidden);
  }
}

TEST_F(Census, RootsOfMixedEntriesAreCountedAsTheTalesTellThem) {
  struct {
    std::string what;
    std::vector<std::pair<std::string, uint8_t>> entries;
    int32_t root, hidden, system, read_only, subdirectories, hidden_subdirectories;
  } cases[] = {
      {"empty root", {}, 0, 0, 0, 0, 0, 0},
      {"only the volume label", {{"MYDISK", 0x08}}, 0, 0, 0, 0, 0, 0},
      // The first search, for plain files only, finds nothing: all stay 0.
      {"no plain file",
       {{"IO.SYS", 0x07}, {"HIDDEN", 0x02}, {"SYS", 0x04}, {"DOS", 0x10}, {"SECRET", 0x12}},
       0, 0, 0, 0, 0, 0},
      {"ten plain files, two hidden system files, three subdirectories",
       {{"F0", 0x20}, {"F1", 0x20}, {"F2", 0x20}, {"F3", 0x20}, {"F4", 0x00},
        {"F5", 0x00}, {"F6", 0x00}, {"F7", 0x20}, {"F8", 0x00}, {"F9", 0x20},
        {"IO.SYS", 0x06}, {"MSDOS.SYS", 0x07}, {"D1", 0x10}, {"D2", 0x10}, {"D3", 0x10}},
       15, 2, 2, 1, 3, 0},
      {"a hidden subdirectory", {{"A.TXT", 0x20}, {"SECRET", 0x12}}, 2, 0, 0, 0, 1, 1},
      {"read-only with and without archive", {{"A", 0x01}, {"B", 0x21}}, 2, 0, 0, 2, 0, 0},
      {"archive alone", {{"A", 0x20}}, 1, 0, 0, 0, 0, 0},
      {"plain files and no subdirectory", {{"A", 0x00}, {"B", 0x20}, {"C", 0x02}}, 3, 1, 0, 0, 0, 0},
      {"subdirectories 10h, 12h and 36h", {{"A", 0x20}, {"X", 0x10}, {"Y", 0x12}, {"Z", 0x36}},
       4, 0, 0, 0, 3, 2},
      {"read-only and system subdirectories",
       {{"A", 0x20}, {"P", 0x11}, {"Q", 0x14}, {"R", 0x31}, {"S", 0x34}}, 5, 0, 0, 0, 4, 0},
      {"hidden files are no villages", {{"A", 0x00}, {"H", 0x02}, {"I", 0x22}, {"J", 0x23}},
       4, 3, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    memdos::MemoryDos fresh;
    fresh.AddDrive('C');
    fresh.SetCurrentDrive('C');
    for (const auto& [name, attribute] : c.entries) fresh.AddEntry('C', "", Entry{name, attribute});
    vq::DosRoutines fresh_routines{fresh};
    vq::DiskCensus census = vq::TakeCensus(fresh_routines);
    EXPECT_EQ(census.root_entry_count, c.root);
    EXPECT_EQ(census.hidden_file_count, c.hidden);
    EXPECT_EQ(census.system_file_count, c.system);
    EXPECT_EQ(census.read_only_file_count, c.read_only);
    EXPECT_EQ(census.subdirectory_count, c.subdirectories);
    EXPECT_EQ(census.hidden_subdirectory_count, c.hidden_subdirectories);
  }
}

TEST_F(Census, EachCensusSearchesFirstForPlainFilesThenForAllAndAsksEachName) {
  Add("A.TXT", 0x20);
  Add("DOS", 0x10);
  dos.calls.clear();
  (void)vq::CountRootFiles(routines);  // only its calls are looked at
  EXPECT_EQ(dos.calls, (std::vector<std::string>{
                           "2F", "1A", "4E *.* 0", "1A",
                           "2F", "1A", "4E *.* 22", "1A",
                           "43 A.TXT",
                           "2F", "1A", "4F", "1A",
                           "43 DOS",
                           "2F", "1A", "4F", "1A",
                       }));
}

TEST_F(Census, DotAndDotDotOutsideTheRootLeaveTheSubdirectoryCountAsItWas) {
  dos.AddDirectory('C', "SUB");
  dos.AddEntry('C', "SUB", Entry{"NOTES.TXT", 0x20});
  dos.AddDirectory('C', "SUB\\ONE");
  dos.AddDirectory('C', "SUB\\TWO", 0x12);
  dos.SetCurrentDirectory('C', "SUB");
  vq::DiskCensus census = Count();
  EXPECT_EQ(census.subdirectory_count, 2);
  EXPECT_EQ(census.hidden_subdirectory_count, 1);
  // The file census counts every entry it finds, "." and ".." too.
  EXPECT_EQ(census.root_entry_count, 5);
}

TEST_F(Census, CountsGoBeyondWhatSixteenBitsHold) {
  constexpr int kEntries = 33000;
  auto& root = dos.drive('C').directories[""];
  root.reserve(2 * kEntries + 1);
  root.push_back(Entry{"PLAIN", 0x00});
  for (int i = 0; i < kEntries; ++i) root.push_back(Entry{std::string("H").append(std::to_string(i)), 0x22});
  for (int i = 0; i < kEntries; ++i) root.push_back(Entry{std::string("D").append(std::to_string(i)), 0x12});
  vq::DiskCensus census = Count();
  EXPECT_EQ(census.root_entry_count, 2 * kEntries + 1);
  EXPECT_EQ(census.hidden_file_count, kEntries);
  EXPECT_EQ(census.subdirectory_count, kEntries);
  EXPECT_EQ(census.hidden_subdirectory_count, kEntries);
}

TEST_F(Census, AnUnreadableDirectoryStopsTheCensusWithADeviceError) {
  Add("A.TXT", 0x20);
  dos.drive('C').unreadable.push_back("");
  vq::Console& con = StartConsole();
  (void)con;
  auto stop = StoppedWith([&] { (void)vq::CountRootFiles(routines); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_NE(stop->find("Device I/O error in module VOLQUILL"), std::string::npos) << *stop;
}

}  // namespace
