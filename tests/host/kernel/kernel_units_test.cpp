// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The small rules of the kernel, each as a table: the search mask, the
// find record's layout, DOS paths, host errors as critical errors, host
// attributes and the free-space figures of a host file system.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "host/kernel/search_mask.h"
#include "host/kernel/dos_path.h"
#include "host/volumes/dos_time.h"
#include "host/volumes/drive_status.h"
#include "host/kernel/find_record.h"
#include "host/folders/folder_attributes.h"
#include "host/folders/folder_volume.h"
#include "host/kernel/listing_cache.h"

namespace host {
namespace {

TEST(MaskAdmits, DosSearchRules) {
  struct {
    uint8_t mask;
    uint8_t attributes;
    bool want;
  } cases[] = {
      {0x00, 0x00, true},  {0x00, 0x20, true},  {0x00, 0x01, true},  {0x00, 0x21, true},
      {0x00, 0x02, false}, {0x00, 0x04, false}, {0x00, 0x10, false}, {0x00, 0x08, false},
      {0x00, 0x22, false}, {0x16, 0x12, true},  {0x16, 0x27, true},  {0x16, 0x08, false},
      {0x16, 0x10, true},  {0x16, 0x37, true},  {0x02, 0x06, false}, {0x06, 0x06, true},
      {0x10, 0x12, false}, {0x12, 0x12, true},  {0x08, 0x08, true},  {0x08, 0x20, false},
      {0x08, 0x10, false}, {0x08, 0x28, true},  {0x3F, 0x08, true},  {0x3F, 0x17, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask) + " attributes " + std::to_string(c.attributes));
    EXPECT_EQ(MaskAdmits(c.mask, c.attributes), c.want);
  }
}

// The pattern that lets every name through uncompared: only where the
// byte comparison would let each through.
TEST(AdmitsEveryName, OnlyWhereEveryNameMatches) {
  struct {
    const char* pattern;
    bool every;
  } cases[] = {
      {"*.*", true},    {"????????.???", true}, {"*", false},      {"*.", false},
      {"A*.*", false},  {"*.TXT", false},       {"???????.???", false}, {"????????.??", false},
  };
  const char* names[] = {"AB.TXT", "A.TXT", "ABCDEFGH.TXT", "README", "B.T", ".", ".."};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    Fcb pattern = ToFcb(c.pattern);
    EXPECT_EQ(AdmitsEveryName(pattern), c.every);
    if (!c.every) continue;
    for (const char* name : names) EXPECT_TRUE(FcbMatches(pattern, ToFcb(name))) << name;
  }
}

TEST(FindRecord, LayoutOfTheEntry) {
  uint8_t area[64];
  std::fill(std::begin(area), std::end(area), uint8_t{0xAA});
  DirEntry entry;
  entry.SetName("ABCDEFGH.TXT");
  entry.attributes = 0x21;
  entry.time = 0x1234;
  entry.date = 0x5678;
  entry.size = 0x89ABCDEF;
  WriteFoundEntry(entry, area);
  const uint8_t want[] = {0x21, 0x34, 0x12, 0x78, 0x56, 0xEF, 0xCD, 0xAB, 0x89,
                          'A',  'B',  'C',  'D',  'E',  'F',  'G',  'H',  '.',
                          'T',  'X',  'T',  0};
  for (size_t i = 0; i < sizeof want; ++i) {
    SCOPED_TRACE(i + 21);
    EXPECT_EQ(area[21 + i], want[i]);
  }
  EXPECT_EQ(area[43], 0xAA) << "wrote past the record";
  EXPECT_EQ(area[20], 0xAA) << "the entry overwrote the search state";

  entry.SetName("AB");
  WriteFoundEntry(entry, area);
  for (int i = 32; i < 43; ++i) EXPECT_EQ(area[i], 0) << i;
}

TEST(FindRecord, SearchStateRoundTrip) {
  uint8_t area[43] = {};
  SearchState state;
  state.drive = 3;
  state.listing = 0x01020304;
  state.next = 100000;
  state.mask = 0x16;
  state.pattern = ToFcb("*.TXT");
  WriteSearchState(state, area);
  EXPECT_FALSE(ReadSearchState(area).every_name);
  SearchState back = ReadSearchState(area);
  EXPECT_EQ(back.drive, 3);
  EXPECT_EQ(back.listing, 0x01020304u);
  EXPECT_EQ(back.next, 100000u);
  EXPECT_EQ(back.mask, 0x16);
  EXPECT_EQ(back.pattern, state.pattern);
  EXPECT_EQ(area[0], 3) << "the drive comes first, as DOS keeps it";
  EXPECT_EQ(area[21], 0) << "the state stays in its 21 bytes";

  // A step moves only where the search goes on.
  WriteSearchNext(7, area);
  back = ReadSearchState(area);
  EXPECT_EQ(back.next, 7u);
  EXPECT_EQ(back.drive, 3);
  EXPECT_EQ(back.listing, 0x01020304u);
  EXPECT_EQ(back.mask, 0x16);
  EXPECT_EQ(back.pattern, state.pattern);

  // Whether the pattern admits every name rides with the drive.
  state.every_name = true;
  WriteSearchState(state, area);
  back = ReadSearchState(area);
  EXPECT_TRUE(back.every_name);
  EXPECT_EQ(back.drive, 3);
}

TEST(DosPath, Parse) {
  struct {
    const char* text;
    int drive;  // -1: none
    bool bad_drive;
    bool absolute;
    std::vector<std::string> components;
  } cases[] = {
      {"", -1, false, false, {}},
      {"\\", -1, false, true, {}},
      {"A:", 0, false, false, {}},
      {"a:\\", 0, false, true, {}},
      {"z:sub", 25, false, false, {"sub"}},
      {"C:\\DOS\\UTIL", 2, false, true, {"DOS", "UTIL"}},
      {"/dos/util/", -1, false, true, {"dos", "util"}},
      {"..\\x", -1, false, false, {"..", "x"}},
      {"A\\\\B", -1, false, false, {"A", "B"}},
      {"1:\\X", -1, true, true, {"X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DosPath path = ParseDosPath(c.text);
    EXPECT_EQ(path.drive ? static_cast<int>(*path.drive) : -1, c.drive);
    EXPECT_EQ(path.bad_drive, c.bad_drive);
    EXPECT_EQ(path.absolute, c.absolute);
    EXPECT_EQ(path.components, c.components);
  }
}

TEST(DosPath, SplitEntry) {
  struct {
    const char* text;
    std::vector<std::string> directory;
    const char* name;
  } cases[] = {
      {"*.*", {}, "*.*"},
      {"A:\\SUB\\*.*", {"SUB"}, "*.*"},
      {"SUB\\", {"SUB"}, ""},
      {"C:FILE.TXT", {}, "FILE.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EntryPath split = SplitEntryPath(c.text);
    EXPECT_EQ(split.directory.components, c.directory);
    EXPECT_EQ(split.name, c.name);
  }
}

TEST(DriveStatus, HostErrorsAsCriticalErrors) {
  struct {
    int error_number;
    pc::CriticalCode want;
    uint16_t without_handler;
  } cases[] = {
      {ENOENT, pc::CriticalCode::kNotReady, 21},
      {ENOMEDIUM, pc::CriticalCode::kNotReady, 21},
      {ENXIO, pc::CriticalCode::kNotReady, 21},
      {EIO, pc::CriticalCode::kGeneralFailure, 31},
      {EACCES, pc::CriticalCode::kSharingViolation, 5},
      {EPERM, pc::CriticalCode::kSharingViolation, 5},
      {EMEDIUMTYPE, pc::CriticalCode::kUnknownMedia, 26},
      {ENAMETOOLONG, pc::CriticalCode::kGeneralFailure, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error_number);
    EXPECT_EQ(FaultFromErrno(c.error_number), c.want);
    EXPECT_EQ(ErrorForFault(FaultFromErrno(c.error_number)), c.without_handler);
  }
}

TEST(HostAttributes, FromModeAndName) {
  struct {
    const char* name;
    mode_t mode;
    uint8_t want;
  } cases[] = {
      {"plain", S_IFREG | 0644, 0x20},
      {"readonly", S_IFREG | 0444, 0x21},
      {"group-writable-only", S_IFREG | 0464, 0x21},
      {".hidden", S_IFREG | 0600, 0x22},
      {".hidden-readonly", S_IFREG | 0400, 0x23},
      {"dir", S_IFDIR | 0755, 0x10},
      {"rodir", S_IFDIR | 0555, 0x11},
      {".git", S_IFDIR | 0755, 0x12},
      {"fifo", S_IFIFO | 0644, 0x04},
      {"socket", S_IFSOCK | 0755, 0x04},
      {"null", S_IFCHR | 0666, 0x04},
      {"disk", S_IFBLK | 0440, 0x05},
      {"dangling", S_IFLNK | 0777, 0x20},
      {".dangling", S_IFLNK | 0777, 0x22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AttributesFromMode(c.name, c.mode), c.want);
  }
}

TEST(HostAttributes, FromTheListingAloneWhenStatFails) {
  struct {
    const char* name;
    uint8_t type;
    uint8_t want;
  } cases[] = {
      {"link", DT_LNK, 0x20},   {"file", DT_REG, 0x20}, {".link", DT_LNK, 0x22},
      {"unknown", DT_UNKNOWN, 0x20}, {"dir", DT_DIR, 0x10}, {".dir", DT_DIR, 0x12},
      {"fifo", DT_FIFO, 0x04},  {"sock", DT_SOCK, 0x04}, {"tty", DT_CHR, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AttributesFromListing(c.name, c.type), c.want);
  }
}

TEST(HostAttributes, StoredBitsWinButTheDirectoryAndLabelBitsFollowTheHost) {
  struct {
    uint32_t stored;
    bool directory;
    uint8_t want;
  } cases[] = {
      {0x27, false, 0x27}, {0x10, false, 0x00}, {0x02, true, 0x12},
      {0x00, true, 0x10},  {0x80, false, 0x00}, {0x2021, false, 0x21},
      {0x08, false, 0x00}, {0x2F, false, 0x27}, {0x18, true, 0x10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(MergeStoredAttributes(c.stored, c.directory), c.want);
  }
}

TEST(HostFreeSpace, AllocationUnitsAsSectorsAndClusters) {
  struct {
    uint64_t unit, available, total;
    pc::DiskFree want;
  } cases[] = {
      {4096, 10, 100, {10, 100, 512, 8}},
      {512, 1, 2, {1, 2, 512, 1}},
      {65536, 0, 5000000, {0, 5000000, 512, 128}},
      {1000, 3, 4, {3, 4, 1000, 1}},
      {1048576, 7, 9, {7, 9, 512, 2048}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    pc::DiskFree got = DiskFreeFromUnits(c.unit, c.available, c.total);
    EXPECT_EQ(got.free_clusters, c.want.free_clusters);
    EXPECT_EQ(got.total_clusters, c.want.total_clusters);
    EXPECT_EQ(got.bytes_per_sector, c.want.bytes_per_sector);
    EXPECT_EQ(got.sectors_per_cluster, c.want.sectors_per_cluster);
  }
}

TEST(DosTime, PackedAsDosPacksIt) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct {
    std::time_t when;
    uint16_t time, date;
  } cases[] = {
      {0, 0x0000, 0x0021},                 // before 1980: held at its first day
      {315532800, 0x0000, 0x0021},         // 1980-01-01 00:00:00
      {1700000000, 0xB1AA, 0x576E},        // 2023-11-14 22:13:20
      {1700000001, 0xB1AA, 0x576E},        // odd seconds round down
      {4354819200LL, 0xBF7D, 0xFF9F},      // 2108: held at the last day DOS knows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    PackedTime packed = PackDosTime(c.when);
    EXPECT_EQ(packed.time, c.time);
    EXPECT_EQ(packed.date, c.date);
  }
}

}  // namespace
}  // namespace host

namespace host {
namespace {

Listing ListingOf(size_t entries) {
  Listing listing;
  listing.entries.resize(entries);
  return listing;
}

TEST(ListingCache, TheLeastRecentlyUsedGivesWay) {
  ListingCache cache;
  uint32_t first = cache.Insert(0, "first", ListingOf(1)).serial;
  uint32_t second = cache.Insert(0, "second", ListingOf(1)).serial;
  ASSERT_NE(first, 0u);
  ASSERT_NE(first, second);
  for (int i = 0; i < 30; ++i) cache.Insert(1, "other" + std::to_string(i), ListingOf(1));
  ASSERT_NE(cache.Lookup(0, "first"), nullptr);  // used again: now the newest
  cache.Insert(2, "one more", ListingOf(1));
  EXPECT_NE(cache.BySerial(first), nullptr);
  EXPECT_EQ(cache.BySerial(second), nullptr) << "the oldest went";
  EXPECT_EQ(cache.Lookup(0, "second"), nullptr);
  // The same directory listed again gets a new serial; the old one is gone.
  uint32_t again = cache.Insert(0, "first", ListingOf(1)).serial;
  EXPECT_NE(again, first);
  EXPECT_EQ(cache.BySerial(first), nullptr);
  EXPECT_EQ(cache.Lookup(0, "first")->serial, again);
  EXPECT_EQ(cache.BySerial(0), nullptr);
}

TEST(ListingCache, HugeListingsCrowdOutTheOthersButStay) {
  ListingCache cache;
  uint32_t small = cache.Insert(0, "small", ListingOf(10)).serial;
  uint32_t huge = cache.Insert(0, "huge", ListingOf(2500000)).serial;
  EXPECT_EQ(cache.BySerial(small), nullptr);
  ASSERT_NE(cache.BySerial(huge), nullptr);
  EXPECT_EQ(cache.BySerial(huge)->listing.entries.size(), 2500000u);
}

}  // namespace
}  // namespace host
