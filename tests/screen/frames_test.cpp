// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Frames, compared cell by cell over the whole screen: the corners, sides
// and edges, the three blanks that each side row leaves where the cursor
// stood, the cursor on the bottom-right corner, and the stop for a frame
// whose right edge is not right of its left.
#include <gtest/gtest.h>

#include <string>

#include "screen/console.h"
#include "screen/console_rig.h"
#include "screen/frames.h"
#include "screen/screen_picture.h"

namespace {

using picture::Legend;
using picture::Picture;
using rig::ConsoleRig;

// Dots in grey everywhere, so that every blank a frame writes shows.
void Dots(ConsoleRig& rig) {
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      rig.platform.screen.WriteCell(row, column, pc::Cell{'.', 0x07});
    }
  }
}

const std::vector<Legend> kLegend = {{'.', 0x07}, {'r', 0x04}, {'g', 0x02}};

std::string DotRow() { return std::string(80, '.'); }

std::string Repeat(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

TEST(Frames, HeightTwoHasNoSidesAndNoBlanks) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(4, 0, 0);
  vq::DrawDoubleFrame(rig.console, {5, 6, 10, 15});
  Picture want;
  want.characters.assign(25, DotRow());
  want.characters[4] = ".........╔════╗" + std::string(65, '.');
  want.characters[5] = ".........╚════╝" + std::string(65, '.');
  want.attributes.assign(25, "");
  want.attributes[4] = std::string(9, '.') + std::string(6, 'r');
  want.attributes[5] = std::string(9, '.') + std::string(6, 'r');
  EXPECT_SCREEN(rig.platform.screen.cells(), want, kLegend);
  EXPECT_EQ(rig.console.Row(), 6);
  EXPECT_EQ(rig.console.Column(), 15);
}

TEST(Frames, WidthTwoHasEmptyEdges) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(2, 0, 0);
  vq::DrawSingleFrame(rig.console, {2, 5, 20, 21});
  Picture want;
  want.characters.assign(25, DotRow());
  want.characters[1] = std::string(19, '.') + "┌┐" + std::string(59, '.');
  want.characters[2] = std::string(19, '.') + "││" + std::string(59, '.');
  want.characters[3] = std::string(19, '.') + "││" + std::string(59, '.');
  want.characters[4] = std::string(19, '.') + "└┘" + std::string(59, '.');
  want.attributes.assign(25, "");
  want.attributes[1] = std::string(19, '.') + "gg";
  // Rows 3 and 5 take the blanks of the first two side rows, right of the frame.
  want.characters[2] = std::string(19, '.') + "││   " + std::string(56, '.');
  want.characters[4] = std::string(19, '.') + "└┘   " + std::string(56, '.');
  want.attributes[2] = std::string(19, '.') + "ggggg";
  want.attributes[3] = std::string(19, '.') + "gg";
  want.attributes[4] = std::string(19, '.') + "ggggg";
  EXPECT_SCREEN(rig.platform.screen.cells(), want, kLegend);
}

// On rows 24 and 25 every line end of the frame scrolls the text window:
// the two top corners, and the empty top edge of a frame of width two.
TEST(Frames, LineEndsOnRow24Scroll) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(4, 0, 0);
  vq::DrawSingleFrame(rig.console, {24, 25, 10, 11});
  Picture want;
  want.characters.assign(25, DotRow());
  want.attributes.assign(25, "");
  want.characters[20] = std::string(9, '.') + "┌" + std::string(70, '.');
  want.characters[21] = std::string(10, ' ') + "┐" + std::string(69, ' ');
  want.characters[22] = std::string(80, ' ');
  want.characters[23] = std::string(80, ' ');
  want.characters[24] = std::string(9, '.') + "└┘" + std::string(69, '.');
  want.attributes[20] = std::string(9, '.') + "r";
  want.attributes[21] = std::string(80, 'r');
  want.attributes[22] = std::string(80, 'r');
  want.attributes[23] = std::string(80, 'r');
  want.attributes[24] = std::string(9, '.') + "rr";
  EXPECT_SCREEN(rig.platform.screen.cells(), want, kLegend);
  EXPECT_EQ(rig.console.Row(), 25);
  EXPECT_EQ(rig.console.Column(), 11);
}

// The blanks' line end on row 24 scrolls the window under the frame being
// drawn: the sides then land on the row that took the bottom corners.
TEST(Frames, SideBlanksOnRow24Scroll) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(4, 0, 0);
  vq::DrawDoubleFrame(rig.console, {22, 24, 10, 20});
  Picture want;
  want.characters.assign(25, DotRow());
  want.attributes.assign(25, "");
  want.characters[20] = std::string(9, '.') + "╔" + std::string(9, '.') + "╗" + std::string(60, '.');
  want.attributes[20] = std::string(9, '.') + "r" + std::string(9, '.') + "r";
  want.characters[21] = std::string(10, '.') + Repeat("═", 9) + std::string(61, '.');
  want.attributes[21] = std::string(10, '.') + std::string(9, 'r');
  want.characters[22] = std::string(9, '.') + "║" + std::string(9, '.') + "║   " + std::string(57, '.');
  want.attributes[22] = std::string(9, '.') + "r" + std::string(9, '.') + "rrrr";
  want.characters[23] = std::string(10, ' ') + Repeat("═", 9) + std::string(61, ' ');
  want.attributes[23] = std::string(80, 'r');
  EXPECT_SCREEN(rig.platform.screen.cells(), want, kLegend);
  EXPECT_EQ(rig.console.Row(), 24);
  EXPECT_EQ(rig.console.Column(), 20);
}

TEST(Frames, RightEdge77KeepsTheBlanksOnTheRow) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(4, 0, 0);
  vq::DrawDoubleFrame(rig.console, {10, 13, 70, 77});
  Picture want;
  want.characters.assign(25, DotRow());
  std::string left(69, '.');
  want.characters[9] = left + "╔══════╗...";
  want.characters[10] = left + "║......║   ";
  want.characters[11] = left + "║......║...";
  want.characters[12] = left + "╚══════╝   ";
  want.attributes.assign(25, "");
  std::string dots(69, '.');
  want.attributes[9] = dots + "rrrrrrrr";
  want.attributes[10] = dots + "r......rrrr";
  want.attributes[11] = dots + "r......r";
  want.attributes[12] = dots + "rrrrrrrrrrr";
  EXPECT_SCREEN(rig.platform.screen.cells(), want, kLegend);
}

TEST(Frames, RightEdge78SendsTheBlanksToTheNextRow) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(4, 0, 0);
  vq::DrawDoubleFrame(rig.console, {10, 13, 70, 78});
  Picture want;
  want.characters.assign(25, DotRow());
  std::string left(69, '.');
  want.characters[9] = left + "╔═══════╗..";
  want.characters[10] = left + "║.......║..";
  want.characters[11] = "   " + std::string(66, '.') + "║.......║..";
  want.characters[12] = left + "╚═══════╝..";
  want.characters[13] = "   " + std::string(77, '.');
  want.attributes.assign(25, "");
  std::string dots(69, '.');
  want.attributes[9] = dots + "rrrrrrrrr";
  want.attributes[10] = dots + "r.......r";
  want.attributes[11] = "rrr" + std::string(66, '.') + "r.......r";
  want.attributes[12] = dots + "rrrrrrrrr";
  want.attributes[13] = "rrr";
  EXPECT_SCREEN(rig.platform.screen.cells(), want, kLegend);
}

TEST(Frames, ThePageFrameLeavesItsBlanksInside) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(2, 0, 0);
  const vq::BoxSpec box{4, 22, 1, 79};
  vq::DrawDoubleFrame(rig.console, box);
  Picture want;
  want.characters.assign(25, DotRow());
  want.attributes.assign(25, "");
  want.characters[3] = "╔" + Repeat("═", 77) + "╗.";
  want.attributes[3] = std::string(79, 'g');
  want.characters[4] = "║" + std::string(77, '.') + "║.";
  want.attributes[4] = "g" + std::string(77, '.') + "g";
  for (int row = 6; row <= 21; ++row) {
    want.characters[row - 1] = "║  " + std::string(75, '.') + "║.";
    want.attributes[row - 1] = "ggg" + std::string(75, '.') + "g";
  }
  want.characters[21] = "╚" + Repeat("═", 77) + "╝.";
  want.attributes[21] = std::string(79, 'g');
  want.characters[22] = "   " + std::string(77, '.');
  want.attributes[22] = "ggg";
  EXPECT_SCREEN(rig.platform.screen.cells(), want, kLegend);
  EXPECT_EQ(rig.console.Row(), 22);
  EXPECT_EQ(rig.console.Column(), 79);
}

TEST(Frames, DrawnTwiceTheSameAndNothingChanged) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(4, 0, 0);
  const vq::BoxSpec box{7, 22, 20, 58};
  vq::DrawDoubleFrame(rig.console, box);
  auto once = rig.platform.screen.cells();
  vq::DrawDoubleFrame(rig.console, box);
  EXPECT_EQ(picture::Glyphs(rig.platform.screen.cells()), picture::Glyphs(once));
  EXPECT_EQ(picture::Attributes(rig.platform.screen.cells(), kLegend),
            picture::Attributes(once, kLegend));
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

TEST(Frames, RightNotPastLeftStopsAfterCornersAndSides) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  rig.console.SetColour(4, 0, 0);
  EXPECT_EQ(rig.Run([&] { vq::DrawSingleFrame(rig.console, {3, 6, 30, 30}); }), 1);
  // Right over left: the corners and sides share a column.
  EXPECT_EQ(rig.Row(3, 30, 30), "\xBF");
  EXPECT_EQ(rig.Row(4, 30, 30), "\xB3");
  EXPECT_EQ(rig.Row(5, 30, 30), "\xB3");
  // The blanks of the side rows, then the error line below the last side.
  EXPECT_EQ(rig.Row(4, 31, 34), "   .");
  EXPECT_EQ(rig.Row(6).rfind("Illegal function call in module VOLQUILL", 0), 0u) << rig.Row(6);
}

TEST(Frames, ACoordinateOffTheScreenStopsAtItsMoveTo) {
  ConsoleRig rig;
  rig.Start();
  Dots(rig);
  EXPECT_EQ(rig.Run([&] { vq::DrawDoubleFrame(rig.console, {20, 26, 5, 10}); }), 1);
  // The top corners were drawn before the bottom row was refused.
  EXPECT_EQ(rig.Row(20, 5, 10), "\xC9....\xBB");
  EXPECT_EQ(rig.Row(22).rfind("Illegal function call", 0), 0u) << rig.Row(22);
}

}  // namespace
