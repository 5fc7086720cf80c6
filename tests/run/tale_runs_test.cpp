// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Whole runs of the program over the in-memory DOS, one for every branch of
// both pages: each screen the run shows (the title as the survey begins,
// page one at the first key wait, page two at the second, the closing
// screen at the end) against the screen built from the tables, all 2000
// cells; the pauses between them; and the order of survey and pages.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "../dos/memory_dos.h"
#include "run_harness.h"
#include "tale_screens.h"

namespace {

using memdos::Entry;
using run_test::SameScreen;
using run_test::Tale;
using run_test::WholeRun;

struct Villages {
  int plain = 0;
  int hidden = 0;
};

struct Case {
  const char* name;
  const char* tail;
  char drive;
  std::vector<Entry> root;
  Villages villages;  // further subdirectories, named V0001 ...
  pc::DiskFree free;
  Tale want;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Entry> RootOf(const Case& c) {
  std::vector<Entry> root = c.root;
  for (int i = 0; i < c.villages.plain + c.villages.hidden; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "V%04d", i);
    root.emplace_back(name, i < c.villages.hidden ? 0x12 : 0x10);
  }
  return root;
}

const Case kCases[] = {
    {"all counts zero", "", 'C', {}, {}, {100, 1000, 512, 4},
     {"C:", 0, 0, 0, 0, 0, 0, "  2,048,000", "  2,048", "204,800"}},
    {"all counts non-zero",
     " A:",
     'A',
     {{"COMMAND.COM", 0x20}, {"IO.SYS", 0x27}, {"MSDOS.SYS", 0x07}, {"README.TXT", 0x21},
      {"SECRET.DAT", 0x02}, {"KERNEL.BIN", 0x04}, {"NOTES", 0x00}, {"DOS", 0x10}, {"CACHE", 0x12},
      {"LABEL", 0x08}},
     {},
     {713, 2847, 512, 1},
     {"A:", 9, 3, 3, 3, 2, 1, "  1,457,664", "512", "365,056"}},
    {"no subdirectories", " b:", 'B',
     {{"A.TXT", 0x20}, {"B.TXT", 0x20}, {"HIDDEN.TXT", 0x22}}, {}, {0, 80, 512, 8},
     {"B:", 3, 1, 0, 0, 0, 0, "327,680", "  4,096", "0"}},
    {"subdirectories, none hidden", "", 'C',
     {{"CONFIG.SYS", 0x20}, {"DOS", 0x10}, {"RO", 0x11}, {"SYS", 0x14}, {"ARCHIVED", 0x30}}, {},
     {30000, 65000, 512, 64},
     {"C:", 5, 0, 0, 0, 4, 0, "  2,129,920,000", " 32,768", "983,040,000"}},
    {"subdirectories, some hidden", " A:\\SUB", 'A',
     {{"AUTOEXEC.BAT", 0x20}, {"GAMES", 0x10}, {"ATTIC", 0x12}, {"VAULT", 0x36}}, {},
     {5, 10, 1024, 1},
     {"A:\\SUB", 4, 0, 0, 0, 3, 2, " 10,240", "  1,024", "  5,120"}},
    // Row 6 ends at column 78, the frame's last column inside.
    {"a three-digit subdirectory count", " AXYZ", 'A', {{"MAP.TXT", 0x01}}, {213, 37},
     {1, 1, 512, 1}, {"AXYZ", 251, 0, 0, 1, 250, 37, "512", "512", "512"}},
    // Twelve digits grouped: the widest texts, ending row 16 at column 78.
    {"the largest grouped texts", "", 'C', {{"BIG.DAT", 0x20}}, {}, {3000, 3725, 4096, 65535},
     {"C:", 1, 0, 0, 0, 0, 0, "999,906,816,000", "268,431,360", "805,294,080,000"}},
    // Fourteen digits in five groups, behind one blank; ten and eleven
    // digits begin with the blanks they were filled with.
    {"figures beyond twelve digits", "", 'C', {{"BIG.DAT", 0x20}}, {}, {40, 40000, 4096, 65535},
     {"C:", 1, 0, 0, 0, 0, 0, " 10,737,254,400,000", "268,431,360", " 10,737,254,400"}},
};

class TaleRuns : public ::testing::TestWithParam<Case> {};

TEST_P(TaleRuns, EveryScreenAsTheTablesTellIt) {
  const Case& c = GetParam();
  memdos::MemoryDos dos;
  dos.AddDrive('C');
  dos.AddDrive(c.drive).free = c.free;
  dos.SetCurrentDrive('C');
  for (const Entry& entry : RootOf(c)) dos.AddEntry(c.drive, "", entry);
  WholeRun run(dos, c.tail);
  run.Go();
  const run_test::Screens want = run_test::Expect(c.want);

  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.title_seen);
  EXPECT_TRUE(SameScreen(run.title, want.title)) << "the title screen as the survey begins";
  ASSERT_EQ(run.platform.key_waits.size(), 2u);
  const fake::Snapshot& first = run.platform.key_waits[0];
  EXPECT_TRUE(SameScreen(first.cells, want.page_one)) << "page one at the first key wait";
  EXPECT_EQ(first.cursor_row, want.page_one_row);
  EXPECT_EQ(first.cursor_column, want.page_one_column);
  const fake::Snapshot& second = run.platform.key_waits[1];
  EXPECT_TRUE(SameScreen(second.cells, want.page_two)) << "page two at the second key wait";
  EXPECT_EQ(second.cursor_row, want.page_two_row);
  EXPECT_EQ(second.cursor_column, want.page_two_column);
  EXPECT_TRUE(SameScreen(run.platform.screen.cells(), want.closing)) << "the closing screen";
  EXPECT_EQ(run.platform.screen.cursor_row(), 5);
  EXPECT_EQ(run.platform.screen.cursor_column(), 1);
  EXPECT_TRUE(run.platform.screen.cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(Branches, TaleRuns, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

class OneRun : public ::testing::Test {
 protected:
  OneRun() {
    dos.AddDrive('A');
    dos.AddDrive('C');
    dos.SetCurrentDrive('C');
    dos.AddEntry('A', "", Entry{"COMMAND.COM", 0x20});
    dos.AddEntry('A', "", Entry{"IO.SYS", 0x07});
    dos.AddDirectory('A', "DOS");
  }
  memdos::MemoryDos dos;
};

// The opening screen holds 90 ticks, the title 36, the wipe 17 rows of 3.
TEST_F(OneRun, ThePausesBetweenTheScreens) {
  WholeRun run(dos, " A:");
  run.Go();
  EXPECT_EQ(run.banner_ticks, 90);
  EXPECT_EQ(run.active_drive_ticks - run.banner_ticks, 36);
  ASSERT_EQ(run.platform.key_waits.size(), 2u);
  EXPECT_EQ(run.platform.key_waits[0].ticks, 126u);
  ASSERT_GE(run.wipe_ticks, 0);
  // The first row is wiped before its pause, page two starts after the last.
  EXPECT_EQ(run.page_two_ticks - run.wipe_ticks, 51);
  EXPECT_GT(run.wipe_ticks, run.platform.key_waits[0].ticks);
}

// Both censuses have asked all their questions while the title screen still
// stands unchanged; the wait line goes and page one comes only afterwards.
TEST_F(OneRun, NothingOfPageOneBeforeBothCensusesRan) {
  WholeRun run(dos, " A:");
  run.Go();
  ASSERT_GE(run.services_before_pages, 0);
  const std::vector<std::string>& services = run.services;
  int searches = 0;
  for (size_t i = 0; i < services.size(); ++i) {
    bool survey = services[i] == "4E" || services[i] == "4F" || services[i] == "43";
    if (services[i] == "4E") ++searches;
    if (survey) {
      EXPECT_LT(static_cast<int>(i), run.services_before_pages)
          << "service " << services[i] << " after the page began";
    }
  }
  // Two searches for each census: plain files first, then everything.
  EXPECT_EQ(searches, 4);
}

// A key typed while the pages are drawn or during the wipe is thrown away:
// each page waits for a key of its own.
TEST_F(OneRun, TypeAheadDoesNotTurnAPage) {
  WholeRun run(dos, " A:");
  run.platform.keyboard.Press('y');
  run.platform.keyboard.Press('z');
  run.Go();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.platform.key_waits.size(), 2u);
}

}  // namespace
