// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Page one, compared cell by cell with the page as its table lays it out,
// for each wording of the system, read-only and hidden counts.
#include "tale/page_one.h"

#include <functional>
#include <string>

#include "page_fixture.h"

namespace {

using screen_test::Paper;
using screen_test::PageTest;

// The rows of page one that read the same in every branch, then the
// branch rows of each case.
void PaintFixedRows(Paper& page, const std::string& letter, const std::string& entries) {
  page.At(6, 8, 2, "Once upon a time, there was a King, this king ruled a kingdom");
  page.At(7, 3, 2, "called ").Then(10, letter).Then(2, ".  ")
      .Then(2, "In this Kingdom, his subjects, called ").Then(10, "FILES")
      .Then(2, ", numbered").Then(10, entries).Then(2, ".");
  page.At(9, 8, 2, "Sometimes, the king would put subjects in charge of certain jobs");
  page.At(10, 3, 2, "in his kingdom.  These subjects were called ").Then(10, "SYSTEM FILES")
      .Then(2, ".  In the kingdom");
  page.At(13, 8, 2, "Some of his subjects were sent as observers, and the king was");
  page.At(14, 3, 2, "the only one who could order them out of their territory. These subjects");
  page.At(16, 3, 2, "read-only files.");
  page.At(18, 8, 2, "Some of the king's subjects were meant to mingle with the others,");
  page.At(19, 3, 2, "but he didn't want them to be noticed.  In this case, he sent")
      .Then(10, " HIDDEN");
  page.At(21, 71, 26, "Page 1");
}

struct PageOneCase {
  std::string what;
  std::string active_drive;
  vq::DiskCensus census;
  std::string want_letter;
  std::string root_entries;  // as WriteInteger writes it
  std::function<void(Paper&)> branches;
};

TEST_F(PageTest, PageOneTellsEachBranchOfItsTable) {
  const PageOneCase cases[] = {
      {"all counts zero", "C:", {0, 0, 0, 0, 0, 0}, "C", " 0 ",
       [](Paper& page) {
         page.At(11, 3, 2, "of ").Then(10, "C").Then(2, ", there were").Then(10, " no ")
             .Then(2, "system files.");
         page.At(15, 3, 2, "were called ").Then(10, "READ-ONLY FILES")
             .Then(2, ".  This particular king ").Then(10, "did not choose to send");
         EXPECT_EQ(page.column(), 76) << "row 15 ends at column 75";
         page.At(20, 3, 10, "FILES").Then(2, ".").Then(2, "  But the king trusted his subjects in ")
             .Then(10, "C").Then(2, ", so there were ").Then(10, "no");
         page.At(21, 3, 2, "hidden files placed among his subjects.");
       }},
      {"all counts non-zero", "B:", {15, 4, 2, 3, 0, 0}, "B", " 15 ",
       [](Paper& page) {
         page.At(11, 3, 2, "of ").Then(10, "B").Then(2, ", there were").Then(10, " 2 ")
             .Then(2, "system files.");
         page.At(15, 3, 2, "were called ").Then(10, "READ-ONLY FILES")
             .Then(2, ".  This particular king ").Then(2, "sent out").Then(10, " 3 ");
         page.At(20, 3, 10, "FILES").Then(2, ".").Then(2, "  This king sent").Then(10, " 4 ")
             .Then(2, "hidden files out into ").Then(10, "B").Then(10, ".");
       }},
      {"system files only, an argument longer than the drive", "A:\\SUB", {1, 0, 1, 0, 0, 0},
       "A", " 1 ",
       [](Paper& page) {
         page.At(11, 3, 2, "of ").Then(10, "A").Then(2, ", there were").Then(10, " 1 ")
             .Then(2, "system files.");
         page.At(15, 3, 2, "were called ").Then(10, "READ-ONLY FILES")
             .Then(2, ".  This particular king ").Then(10, "did not choose to send");
         page.At(20, 3, 10, "FILES").Then(2, ".").Then(2, "  But the king trusted his subjects in ")
             .Then(10, "A").Then(2, ", so there were ").Then(10, "no");
         page.At(21, 3, 2, "hidden files placed among his subjects.");
       }},
      {"counts beyond sixteen bits", "D:", {70000, 40000, 0, 32768, 0, 0}, "D", " 70000 ",
       [](Paper& page) {
         page.At(11, 3, 2, "of ").Then(10, "D").Then(2, ", there were").Then(10, " no ")
             .Then(2, "system files.");
         page.At(15, 3, 2, "were called ").Then(10, "READ-ONLY FILES")
             .Then(2, ".  This particular king ").Then(2, "sent out").Then(10, " 32768 ");
         page.At(20, 3, 10, "FILES").Then(2, ".").Then(2, "  This king sent").Then(10, " 40000 ")
             .Then(2, "hidden files out into ").Then(10, "D").Then(10, ".");
       }},
  };
  for (const PageOneCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake::EmptyDos case_dos;
    screen_test::FramedPage framed(case_dos);
    vq::Console& case_console = framed.console;
    const auto& frame_only = framed.frame;
    vq::DriveContext case_drive;
    EXPECT_TRUE(case_drive.active_drive.Assign(c.active_drive));

    vq::TellPageOne(case_console, case_drive, c.census);

    Paper page(frame_only);
    PaintFixedRows(page, c.want_letter, c.root_entries);
    c.branches(page);
    EXPECT_TRUE(screen_test::SameScreen(framed.platform.screen.cells(), page.cells()));
    EXPECT_EQ(case_console.Row(), 22);
    EXPECT_EQ(case_console.Column(), 1);
    EXPECT_EQ(case_console.Foreground(), 26);
    for (int row = 4; row <= 22; ++row) {
      EXPECT_EQ(framed.platform.screen.at(row, 79), frame_only[row - 1][78]) << "row " << row;
    }
  }
}

TEST_F(PageTest, PageOneWritesTheRootEntryCountEvenWhenItIsZero) {
  SetActiveDrive("E:");
  census.hidden_file_count = 1;
  vq::TellPageOne(console, drive, census);
  EXPECT_EQ(platform.screen.RowBytes(7, 67, 70), " 0 .");
  EXPECT_EQ(platform.screen.at(7, 68).attribute, 10);
}

TEST_F(PageTest, PageOneSetsTheColourOnlyWhereTheTableChangesIt) {
  // Colour 2 in force on entry: the first row goes out green without a change.
  SetActiveDrive("C:");
  vq::TellPageOne(console, drive, census);
  EXPECT_EQ(platform.screen.at(6, 8), (pc::Cell{'O', 2}));
  EXPECT_EQ(platform.screen.at(21, 71), (pc::Cell{'P', 0x8A}));
}

TEST_F(PageTest, PageOneTakesTheKingdomLetterFromTheActiveDrive) {
  SetActiveDrive("F:");
  vq::TellPageOne(console, drive, census);
  EXPECT_EQ(platform.screen.at(7, 10), (pc::Cell{'F', 10}));
  EXPECT_EQ(platform.screen.at(11, 6), (pc::Cell{'F', 10}));
  EXPECT_EQ(platform.screen.at(20, 48), (pc::Cell{'F', 10}));
}

}  // namespace
