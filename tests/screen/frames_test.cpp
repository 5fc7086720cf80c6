// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Frames, compared cell by cell over the whole screen: the corners, sides
// and edges, the three blanks that each side row leaves where the cursor
// stood, the cursor on the bottom-right corner, and the stop for a frame
// whose right edge is not right of its left. Each frame is a case of a
// table, drawn over a screen of grey dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/console.h"
#include "screen/console_rig.h"
#include "screen/frames.h"
#include "support/screen_picture.h"

namespace {

using screen_test::Legend;
using screen_test::Picture;
using screen_test::SameScreen;
using rig::ConsoleRig;

// Dots in grey everywhere, so that every blank a frame writes shows.
void DotTheScreen(ConsoleRig& rig) {
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      rig.platform.screen.WriteCell(row, column, pc::Cell{'.', 0x07});
    }
  }
}

const Legend kLegend = {{'.', 0x07}, {'r', 0x04}, {'g', 0x02}};

std::string Dots(int count) { return std::string(count, '.'); }
std::string Blanks(int count) { return std::string(count, ' '); }
std::string Marks(char symbol, int count) { return std::string(count, symbol); }

std::string Repeat(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

using DrawFrame = void (*)(vq::Console&, const vq::BoxSpec&);

// One row of the screen a case expects (1-based); the rows not named are
// dots in grey. Attributes shorter than the row are grey dots on.
struct ExpectedRow {
  int row;
  std::string characters;
  std::string attributes;
};

struct DrawnCase {
  const char* what;
  DrawFrame draw;
  int16_t colour;
  vq::BoxSpec box;
  std::vector<ExpectedRow> rows;
  // Where the cursor stands afterwards; row 0 when the case does not say.
  int cursor_row = 0;
  int cursor_column = 0;
};

// The page frame's side rows 6 to 21 each hold the two blanks of the row
// above, inside the frame.
std::vector<ExpectedRow> PageFrameRows() {
  std::vector<ExpectedRow> rows = {
      {4, "╔" + Repeat("═", 77) + "╗.", Marks('g', 79)},
      {5, "║" + Dots(77) + "║.", "g" + Dots(77) + "g"},
  };
  for (int row = 6; row <= 21; ++row) {
    rows.push_back({row, "║  " + Dots(75) + "║.", "ggg" + Dots(75) + "g"});
  }
  rows.push_back({22, "╚" + Repeat("═", 77) + "╝.", Marks('g', 79)});
  rows.push_back({23, "   " + Dots(77), "ggg"});
  return rows;
}

const std::vector<DrawnCase> kDrawnCases = {
    {"height two has no sides and no blanks",
     vq::DrawDoubleFrame, 4, {5, 6, 10, 15},
     {{5, Dots(9) + "╔════╗" + Dots(65), Dots(9) + Marks('r', 6)},
      {6, Dots(9) + "╚════╝" + Dots(65), Dots(9) + Marks('r', 6)}},
     6, 15},
    // Rows 3 and 5 take the blanks of the first two side rows, right of
    // the frame.
    {"width two has empty edges",
     vq::DrawSingleFrame, 2, {2, 5, 20, 21},
     {{2, Dots(19) + "┌┐" + Dots(59), Dots(19) + "gg"},
      {3, Dots(19) + "││   " + Dots(56), Dots(19) + "ggggg"},
      {4, Dots(19) + "││" + Dots(59), Dots(19) + "gg"},
      {5, Dots(19) + "└┘   " + Dots(56), Dots(19) + "ggggg"}}},
    // On rows 24 and 25 every line end of the frame scrolls the text
    // window: the two top corners, and the empty top edge of a frame of
    // width two.
    {"line ends on row 24 scroll",
     vq::DrawSingleFrame, 4, {24, 25, 10, 11},
     {{21, Dots(9) + "┌" + Dots(70), Dots(9) + "r"},
      {22, Blanks(10) + "┐" + Blanks(69), Marks('r', 80)},
      {23, Blanks(80), Marks('r', 80)},
      {24, Blanks(80), Marks('r', 80)},
      {25, Dots(9) + "└┘" + Dots(69), Dots(9) + "rr"}},
     25, 11},
    // The blanks' line end on row 24 scrolls the window under the frame
    // being drawn: the sides then land on the row that took the bottom
    // corners.
    {"side blanks on row 24 scroll",
     vq::DrawDoubleFrame, 4, {22, 24, 10, 20},
     {{21, Dots(9) + "╔" + Dots(9) + "╗" + Dots(60), Dots(9) + "r" + Dots(9) + "r"},
      {22, Dots(10) + Repeat("═", 9) + Dots(61), Dots(10) + Marks('r', 9)},
      {23, Dots(9) + "║" + Dots(9) + "║   " + Dots(57), Dots(9) + "r" + Dots(9) + "rrrr"},
      {24, Blanks(10) + Repeat("═", 9) + Blanks(61), Marks('r', 80)}},
     24, 20},
    {"right edge 77 keeps the blanks on the row",
     vq::DrawDoubleFrame, 4, {10, 13, 70, 77},
     {{10, Dots(69) + "╔══════╗...", Dots(69) + "rrrrrrrr"},
      {11, Dots(69) + "║......║   ", Dots(69) + "r......rrrr"},
      {12, Dots(69) + "║......║...", Dots(69) + "r......r"},
      {13, Dots(69) + "╚══════╝   ", Dots(69) + "rrrrrrrrrrr"}}},
    {"right edge 78 sends the blanks to the next row",
     vq::DrawDoubleFrame, 4, {10, 13, 70, 78},
     {{10, Dots(69) + "╔═══════╗..", Dots(69) + "rrrrrrrrr"},
      {11, Dots(69) + "║.......║..", Dots(69) + "r.......r"},
      {12, "   " + Dots(66) + "║.......║..", "rrr" + Dots(66) + "r.......r"},
      {13, Dots(69) + "╚═══════╝..", Dots(69) + "rrrrrrrrr"},
      {14, "   " + Dots(77), "rrr"}}},
    {"the page frame leaves its blanks inside",
     vq::DrawDoubleFrame, 2, {4, 22, 1, 79}, PageFrameRows(), 22, 79},
};

Picture PictureOf(const DrawnCase& c) {
  Picture want;
  want.characters.assign(pc::kScreenRows, Dots(pc::kScreenColumns));
  want.attributes.assign(pc::kScreenRows, "");
  for (const ExpectedRow& row : c.rows) {
    want.characters[row.row - 1] = row.characters;
    want.attributes[row.row - 1] = row.attributes;
  }
  return want;
}

TEST(Frames, EachCaseDrawsItsScreenCellForCell) {
  for (const DrawnCase& c : kDrawnCases) {
    SCOPED_TRACE(c.what);
    ConsoleRig rig;
    rig.Start();
    DotTheScreen(rig);
    rig.console.SetColour(c.colour, 0, 0);
    c.draw(rig.console, c.box);
    EXPECT_TRUE(SameScreen(rig.platform.screen.cells(), PictureOf(c), kLegend));
    if (c.cursor_row != 0) {
      EXPECT_EQ(rig.console.Row(), c.cursor_row);
      EXPECT_EQ(rig.console.Column(), c.cursor_column);
    }
  }
}

TEST(Frames, DrawnTwiceTheSameAndNothingChanged) {
  ConsoleRig rig;
  rig.Start();
  DotTheScreen(rig);
  rig.console.SetColour(4, 0, 0);
  const vq::BoxSpec box{7, 22, 20, 58};
  vq::DrawDoubleFrame(rig.console, box);
  auto once = rig.platform.screen.cells();
  vq::DrawDoubleFrame(rig.console, box);
  EXPECT_TRUE(SameScreen(rig.platform.screen.cells(), once, kLegend));
  EXPECT_EQ(rig.console.Attribute(), 0x04);
  EXPECT_EQ(box.top, 7);
  EXPECT_EQ(box.bottom, 22);
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.right, 58);
  // Rows 8 to 20 and 22 have the blanks right of the frame; row 21 not.
  EXPECT_EQ(rig.Row(8, 59, 62), "   .");
  EXPECT_EQ(rig.Row(21, 59, 62), "....");
  EXPECT_EQ(rig.Row(22, 59, 62), "   .");
}

// Cells of a row (code page 437 bytes) that a stopped case expects.
struct ExpectedCells {
  int row;
  int first;
  int last;
  std::string bytes;
};

struct StoppedCase {
  const char* what;
  DrawFrame draw;
  // -1: drawn in the colour the console starts with.
  int16_t colour;
  vq::BoxSpec box;
  std::vector<ExpectedCells> drawn;
  // The row on which the error line begins, and how.
  int error_row;
  std::string error_start;
};

const std::vector<StoppedCase> kStoppedCases = {
    // Right over left: the corners and sides share a column. The blanks of
    // the side rows, then the error line below the last side.
    {"right not past left stops after corners and sides",
     vq::DrawSingleFrame, 4, {3, 6, 30, 30},
     {{3, 30, 30, "\xBF"}, {4, 30, 30, "\xB3"}, {5, 30, 30, "\xB3"}, {4, 31, 34, "   ."}},
     6, "Illegal function call in module VOLQUILL"},
    // The top corners were drawn before the bottom row was refused.
    {"a coordinate off the screen stops at its MoveTo",
     vq::DrawDoubleFrame, -1, {20, 26, 5, 10},
     {{20, 5, 10, "\xC9....\xBB"}},
     22, "Illegal function call"},
};

TEST(Frames, EachStoppedCaseEndsWithIllegalFunctionCall) {
  for (const StoppedCase& c : kStoppedCases) {
    SCOPED_TRACE(c.what);
    ConsoleRig rig;
    rig.Start();
    DotTheScreen(rig);
    if (c.colour >= 0) rig.console.SetColour(c.colour, 0, 0);
    EXPECT_EQ(rig.Run([&] { c.draw(rig.console, c.box); }), 1);
    for (const ExpectedCells& cells : c.drawn) {
      EXPECT_EQ(rig.Row(cells.row, cells.first, cells.last), cells.bytes)
          << "row " << cells.row << ", columns " << cells.first << " to " << cells.last;
    }
    EXPECT_EQ(rig.Row(c.error_row).rfind(c.error_start, 0), 0u) << rig.Row(c.error_row);
  }
}

}  // namespace
