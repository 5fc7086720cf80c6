// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Page two, compared cell by cell with the page as its table lays it out for
// each branch of the village rows, and the wipe that clears page one first.
#include "tale/page_two.h"

#include <functional>
#include <string>
#include <vector>

#include "../dos/memory_dos.h"
#include "page_fixture.h"
#include "tale/page_one.h"

namespace {

using screen_test::Colour;
using screen_test::Paper;
using screen_test::PageTest;

// The frame with its text area wiped in blinking light green, as the
// "Page 1" marker leaves the colour.
Paper Wiped(const screen_test::Cells& frame) {
  Paper page(frame);
  for (int row = 5; row <= 21; ++row) page.Fill(row, 3, 78, ' ', 26);
  return page;
}

struct PageTwoCase {
  std::string what;
  std::string letter;
  int32_t subdirectories;
  int32_t hidden_subdirectories;
  // The byte figures, and the total's text as the page shows it.
  struct {
    double total, cluster, free;
  } bytes;
  std::string total;
  std::function<void(Paper&)> village_rows;
  // The figures as the page writes them, a separating blank included.
  std::string cluster_written, free_written;
};

void PaintPageTwo(Paper& page, const PageTwoCase& c) {
  page.At(5, 8, 2, "Some kingdoms had small villages.  These ").Then(2, "were called ")
      .Then(10, "SUBDIRECTORIES").Then(2, ".");
  c.village_rows(page);
  page.At(10, 8, 2, "The kingdom of ").Then(10, c.letter)
      .Then(2, " was strangely divided. What we call ACRES, the king");
  page.At(11, 3, 2, "oddly enough, chose to call ").Then(10, "BYTES")
      .Then(2, ".  He also grouped the bytes into ");
  page.At(12, 3, 2, "areas he called ").Then(10, "CLUSTERS").Then(2, ".")
      .Then(2, " His surveyors discovered that the king owned");
  page.At(13, 3, 10, c.total).Then(2, " bytes of land in the kingdom.  According")
      .Then(2, " to the kings'");
  page.At(14, 3, 2, "decree, the bytes were set up in groups of").Then(10, c.cluster_written)
      .Then(2, " clusters.");
  page.At(16, 8, 2, "The king of ").Then(10, c.letter)
      .Then(2, " took a census of the land, and found that").Then(10, c.free_written);
  page.At(17, 3, 2, "bytes of land were still free for the files to occupy.");
  page.At(19, 8, 2, "So the king was satisfied, and they will all live happily ever ");
  page.At(20, 3, 2, "after (as long as his subjects don't 'unexpectedly' move out!).");
  page.At(21, 68, 26, "The End");
}

TEST_F(PageTest, PageTwoTellsEachBranchOfItsTable) {
  const PageTwoCase cases[] = {
      {"no subdirectories (the hidden count not consulted)", "C", 0, 5, {1'024'000, 512, 0}, "  1,024,000",
       [](Paper& page) {
         page.At(6, 3, 2, "This king ").Then(2, "chose to have all his subjects live in ")
             .Then(10, "only one directory").Then(2, ".");
       },
       " 512", " 0"},
      {"subdirectories, none hidden", "B", 3, 0, {33'554'432, 2048, 204'800}, " 33,554,432",
       [](Paper& page) {
         page.At(6, 3, 2, "This king ").Then(2, "had").Then(10, " 3 ").Then(2, "subdirectories ")
             .Then(2, "in his kingdom.  Some of the subdirectories");
         page.At(7, 3, 2, "were in the forests of his kingdom; the subdirectories were called");
         page.At(8, 3, 10, "HIDDEN SUBDIRECTORIES").Then(2, ".  But this king had ").Then(10, "no")
             .Then(2, " villages in his forests.");
       },
       "  2,048", " 204,800"},
      {"subdirectories, some hidden", "A", 12, 4, {122'880'000, 1024, 81'920'000}, "122,880,000",
       [](Paper& page) {
         page.At(6, 3, 2, "This king ").Then(2, "had").Then(10, " 12 ").Then(2, "subdirectories ")
             .Then(2, "in his kingdom.  Some of the subdirectories");
         page.At(7, 3, 2, "were in the forests of his kingdom; the subdirectories were called");
         page.At(8, 3, 10, "HIDDEN SUBDIRECTORIES").Then(2, ".  The king had").Then(10, " 4 ")
             .Then(2, "villages in his forests.");
       },
       "  1,024", " 81,920,000"},
      {"three-digit count and the largest grouped texts", "Z", 123, 45,
       {999'999'999'999, 123'456'789'012, 999'999'999'999}, "999,999,999,999",
       [](Paper& page) {
         page.At(6, 3, 2, "This king ").Then(2, "had").Then(10, " 123 ").Then(2, "subdirectories ")
             .Then(2, "in his kingdom.  Some of the subdirectories");
         EXPECT_EQ(page.column(), 79) << "row 6 ends at column 78";
         page.At(7, 3, 2, "were in the forests of his kingdom; the subdirectories were called");
         page.At(8, 3, 10, "HIDDEN SUBDIRECTORIES").Then(2, ".  The king had").Then(10, " 45 ")
             .Then(2, "villages in his forests.");
       },
       " 123,456,789,012", " 999,999,999,999"},
      {"short groups filled with blanks", "D", 1, 1, {4'096'000'000, 4096, 31'948'800'000},
       "  4,096,000,000",
       [](Paper& page) {
         page.At(6, 3, 2, "This king ").Then(2, "had").Then(10, " 1 ").Then(2, "subdirectories ")
             .Then(2, "in his kingdom.  Some of the subdirectories");
         page.At(7, 3, 2, "were in the forests of his kingdom; the subdirectories were called");
         page.At(8, 3, 10, "HIDDEN SUBDIRECTORIES").Then(2, ".  The king had").Then(10, " 1 ")
             .Then(2, "villages in his forests.");
       },
       "  4,096", " 31,948,800,000"},
  };
  for (const PageTwoCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake::EmptyDos case_dos;
    screen_test::FramedPage framed(case_dos);
    vq::Console& case_console = framed.console;
    const auto& frame_only = framed.frame;
    vq::DriveContext case_drive;
    EXPECT_TRUE(case_drive.active_drive.Assign(std::string(c.letter).append(":")));
    vq::DiskCensus case_census{9, 1, 1, 1, c.subdirectories, c.hidden_subdirectories};
    vq::CapacityFigures case_capacity;
    case_capacity.total_bytes = c.bytes.total;
    case_capacity.cluster_bytes = c.bytes.cluster;
    case_capacity.free_bytes = c.bytes.free;
    vq::TellPageOne(case_console, case_drive, case_census);

    vq::TellPageTwo(case_console, case_drive, case_census, case_capacity);

    Paper page = Wiped(frame_only);
    PaintPageTwo(page, c);
    EXPECT_TRUE(screen_test::SameScreen(framed.platform.screen.cells(), page.cells()));
    EXPECT_EQ(case_console.Row(), 22);
    EXPECT_EQ(case_console.Column(), 1);
    EXPECT_EQ(case_console.Foreground(), 26);
  }
}

std::string Text(const vq::TextBuffer& text) { return std::string(text.View()); }

TEST(PageTwoFigures, GroupedWhereTheirRowsHaveRoom) {
  struct {
    pc::DiskFree free;
    std::string want_cluster;
    std::string want_free;
    std::string want_total;
  } cases[] = {
      // A full drive.
      {{0, 2000, 512, 1}, "512", "0", "  1,024,000"},
      {{1, 1, 512, 2}, "  1,024", "  1,024", "  1,024"},
      {{100, 16384, 512, 4}, "  2,048", "204,800", " 33,554,432"},
      {{40000, 60000, 512, 4}, "  2,048", " 81,920,000", "122,880,000"},
      {{1953, 1953, 512, 1}, "512", "999,936", "999,936"},
      // Wider than DOS's 16 bits: a large host volume, told its true size.
      {{1'000'000, 7'800'000, 512, 8}, "  4,096", "  4,096,000,000", " 31,948,800,000"},
      {{0, 4'294'967'296ull, 512, 8}, "  4,096", "0", " 17,592,186,044,416"},
      // A terabyte drive: thirteen digits grouped in five, but the free
      // bytes' row holds no more than twelve grouped and keeps them bare.
      {{300'000'000, 402'604'000, 512, 8}, "  4,096", "1228800000000", "  1,649,065,984,000"},
      {{244'140'624, 244'140'624, 512, 8}, "  4,096", "999,999,995,904", "999,999,995,904"},
      // The widest of function 36h's 16-bit words: fifteen digits.
      {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, "  4,294,836,225", "281462092005375",
       "281,462,092,005,375"},
      // Sixteen digits stay bare; from 10^16 on NumberText gives an
      // exponent, which is told as it stands, without commas in it.
      {{1ull << 41, 1ull << 41, 512, 8}, "  4,096", "9007199254740992", "9007199254740992"},
      {{0, 2'441'406'250'000ull, 512, 8}, "  4,096", "0", "1D+16"},
      {{3ull << 40, 1ull << 42, 512, 8}, "  4,096", "1.351079888211149D+16",
       "1.801439850948198D+16"},
      // The widest a host file system can report: 64-bit block counts of
      // 64-bit blocks.
      {{0, ~0ull, ~0ull, 1}, "1.844674407370955D+19", "0", "3.402823669209385D+38"},
      // No such drive: 65535 sectors per cluster and nothing else to go by.
      {{0, 0, 0, 0xFFFF}, "0", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.free.free_clusters << "/" << c.free.total_clusters << " clusters of "
                 << c.free.sectors_per_cluster << " x " << c.free.bytes_per_sector);
    memdos::MemoryDos case_dos;
    case_dos.AddDrive('C').free = c.free;
    case_dos.SetCurrentDrive('C');
    vq::DosRoutines routines{case_dos};
    vq::DriveContext drive;
    vq::CapacityFigures capacity = vq::MeasureCapacity(routines, drive);
    EXPECT_EQ(Text(vq::FigureText(vq::PageFigure::kClusterBytes, capacity.cluster_bytes)),
              c.want_cluster);
    EXPECT_EQ(Text(vq::FigureText(vq::PageFigure::kFreeBytes, capacity.free_bytes)), c.want_free);
    EXPECT_EQ(Text(vq::FigureText(vq::PageFigure::kTotalBytes, capacity.total_bytes)),
              c.want_total);
  }
}

// The last column of a row that holds a character other than a blank,
// short of the frame's right side.
int LastWrittenColumn(const screen_test::Cells& cells, int row) {
  int last = 0;
  for (int column = 2; column <= 78; ++column) {
    if (cells[row - 1][column - 1].character != ' ') last = column;
  }
  return last;
}

TEST_F(PageTest, TheWidestFiguresEndTheirRowsInsideTheFrame) {
  struct {
    std::string what;
    pc::DiskFree free;
    // As the page writes them, a separating blank included.
    std::string total, cluster_written, free_written;
    int total_row_end, cluster_row_end, free_row_end;
  } cases[] = {
      {"a terabyte: the total grouped in five, the free bytes bare", {300'000'000, 402'604'000, 512, 8},
       "  1,649,065,984,000", "  4,096", " 1228800000000", 76, 61, 76},
      {"twelve digits, the widest free text grouped", {244'140'624, 244'140'624, 512, 8},
       "999,999,995,904", "  4,096", " 999,999,995,904", 72, 61, 78},
      {"fifteen digits, the widest of 16-bit words", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
       "281,462,092,005,375", "  4,294,836,225", " 281462092005375", 76, 69, 78},
      {"64-bit counts of 64-bit blocks: the widest texts there are", {0, ~0ull, ~0ull, 1},
       "3.402823669209385D+38", " 1.844674407370955D+19", " 0", 78, 76, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    memdos::MemoryDos case_dos;
    case_dos.AddDrive('C').free = c.free;
    case_dos.SetCurrentDrive('C');
    screen_test::FramedPage framed(case_dos);
    vq::Console& case_console = framed.console;
    const auto& frame_only = framed.frame;
    vq::DriveContext case_drive;
    EXPECT_TRUE(case_drive.active_drive.Assign("C:"));
    vq::DiskCensus case_census{9, 1, 1, 1, 0, 0};
    vq::DosRoutines routines{case_dos};
    vq::CapacityFigures case_capacity = vq::MeasureCapacity(routines, case_drive);
    vq::TellPageOne(case_console, case_drive, case_census);

    vq::TellPageTwo(case_console, case_drive, case_census, case_capacity);

    const PageTwoCase page_case{
        c.what, "C", 0, 0, {}, c.total,
        [](Paper& page) {
          page.At(6, 3, 2, "This king ").Then(2, "chose to have all his subjects live in ")
              .Then(10, "only one directory").Then(2, ".");
        },
        c.cluster_written, c.free_written};
    Paper page = Wiped(frame_only);
    PaintPageTwo(page, page_case);
    const auto& cells = framed.platform.screen.cells();
    EXPECT_TRUE(screen_test::SameScreen(cells, page.cells()));
    EXPECT_EQ(LastWrittenColumn(cells, 13), c.total_row_end);
    EXPECT_EQ(LastWrittenColumn(cells, 14), c.cluster_row_end);
    EXPECT_EQ(LastWrittenColumn(cells, 16), c.free_row_end);
    EXPECT_EQ(case_console.Row(), 22);
    EXPECT_EQ(case_console.Column(), 1);
  }
}

// Each figure's place in the page's table is where the page writes it: a
// one-digit figure's blank (or, for the total, its digit) stands there.
TEST_F(PageTest, EachFigureStandsAtItsPlace) {
  SetActiveDrive("C:");
  SetCapacity(7, 7, 7);
  vq::TellPageOne(console, drive, census);
  vq::TellPageTwo(console, drive, census, capacity);
  for (const vq::FigurePlace& place : vq::kFigurePlaces) {
    SCOPED_TRACE(::testing::Message() << "row " << place.row);
    const bool spaced = place.figure != vq::PageFigure::kTotalBytes;
    EXPECT_EQ(screen()[place.row - 1][place.column - 1].character, spaced ? ' ' : '7');
    EXPECT_EQ(screen()[place.row - 1][place.column - (spaced ? 0 : 1)].character, '7');
  }
}

TEST_F(PageTest, TheWipeBlanksEachRowInTurnThreeTicksApartAndLeavesTheFrame) {
  SetActiveDrive("C:");
  census = {15, 4, 2, 3, 3, 1};
  SetCapacity(33'554'432, 2048, 204'800);
  vq::TellPageOne(console, drive, census);
  const auto before = platform.screen.cells();
  const uint32_t start = platform.clock.Ticks();

  // At every screen update: when each row first stood wiped, and that
  // nothing outside the text area ever changed.
  std::vector<int64_t> wiped_at(22, -1);
  std::vector<int> order;
  int64_t first_text_at = -1;
  int outside_changes = 0;
  platform.screen.set_listener([&](const host::ScreenModel& screen) {
    int64_t now = platform.clock.Ticks() - start;
    for (int row = 5; row <= 21; ++row) {
      bool wiped = true;
      for (int column = 3; column <= 78; ++column) {
        wiped = wiped && screen.at(row, column) == pc::Cell{' ', Colour(26)};
      }
      if (wiped && wiped_at[row] < 0) {
        wiped_at[row] = now;
        order.push_back(row);
      }
    }
    if (first_text_at < 0 && screen.at(5, 8).character == 'S') first_text_at = now;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        bool inside = row >= 5 && row <= 21 && column >= 3 && column <= 78;
        if (!inside && screen.at(row, column) != before[row - 1][column - 1]) ++outside_changes;
      }
    }
  });

  vq::TellPageTwo(console, drive, census, capacity);
  platform.screen.set_listener(nullptr);

  std::vector<int> want_order;
  for (int row = 5; row <= 21; ++row) want_order.push_back(row);
  EXPECT_EQ(order, want_order);
  for (int row = 5; row <= 21; ++row) {
    EXPECT_EQ(wiped_at[row], 3 * (row - 5)) << "row " << row;
  }
  EXPECT_EQ(first_text_at, 51) << "page two begins after the last row's pause";
  EXPECT_EQ(platform.clock.Ticks() - start, 51u);
  EXPECT_EQ(outside_changes, 0);
}

TEST_F(PageTest, TheWipeWritesItsBlanksInTheColourInForce) {
  // Whatever colour page one left: here a plain one, set by hand.
  SetActiveDrive("C:");
  SetCapacity(0, 0, 0);
  console.SetColour(7, 0, 0);
  vq::TellPageTwo(console, drive, census, capacity);
  EXPECT_EQ(platform.screen.at(7, 3), (pc::Cell{' ', 7})) << "row 7 stays as the wipe left it";
  EXPECT_EQ(platform.screen.at(21, 78), (pc::Cell{' ', 7}));
}

}  // namespace
