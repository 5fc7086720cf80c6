// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The console's screen operations: the fitting rule and the past-the-end
// column, the line end and the scroll of rows 1 to 24 with row 25 fixed,
// the control codes, colours, range stops, and redirected output.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "screen/console.h"
#include "screen/console_rig.h"

namespace {

using rig::ConsoleRig;

struct Cursor {
  int row;
  int column;
  friend bool operator==(Cursor, Cursor) = default;
};

std::ostream& operator<<(std::ostream& out, Cursor cursor) {
  return out << "(" << cursor.row << "," << cursor.column << ")";
}

Cursor Where(const vq::Console& console) { return {console.Row(), console.Column()}; }

// Puts the console's cursor anywhere, column 81 included.
void Place(vq::Console& console, int row, int column) {
  if (column == 81) {
    console.MoveTo(static_cast<int16_t>(row), 80);
    console.Write("\xB0");
  } else {
    console.MoveTo(static_cast<int16_t>(row), static_cast<int16_t>(column));
  }
}

TEST(ConsoleWrite, FittingRuleAndPastTheEndColumn) {
  struct {
    const char* name;
    Cursor start;
    std::string text;
    bool line_end;
    Cursor first_cell;  // where the text's first character lands
    Cursor want;
  } cases[] = {
      {"80 characters fill the row", {1, 1}, std::string(80, 'a'), false, {1, 1}, {1, 81}},
      {"three blanks at 79 move down", {3, 79}, "   ", false, {4, 1}, {4, 4}},
      {"three blanks at 78 fit", {3, 78}, "   ", false, {3, 78}, {3, 81}},
      {"a line ending in column 80 advances one row", {5, 1}, std::string(80, 'b'), true, {5, 1}, {6, 1}},
      {"a text longer than the row at column 1 runs on", {7, 1}, std::string(85, 'c'), false, {7, 1}, {8, 6}},
      {"a long text elsewhere starts a new row", {7, 40}, std::string(85, 'd'), false, {8, 1}, {9, 6}},
      {"past the end, one character goes to the next row", {9, 81}, "e", false, {10, 1}, {10, 2}},
      {"an empty text causes no line end", {9, 81}, "", false, {9, 81}, {9, 81}},
      {"an empty line past the end advances once", {9, 81}, "", true, {9, 81}, {10, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    rig.Start();
    Place(rig.console, c.start.row, c.start.column);
    if (c.line_end) {
      rig.console.WriteLine(c.text);
    } else {
      rig.console.Write(c.text);
    }
    EXPECT_EQ(Where(rig.console), c.want);
    if (!c.text.empty()) {
      EXPECT_EQ(rig.platform.screen.at(c.first_cell.row, c.first_cell.column).character,
                static_cast<uint8_t>(c.text[0]));
    }
    // The hardware cursor never leaves the row: column 81 shows as 80.
    EXPECT_EQ(rig.platform.screen.cursor_row(), c.want.row);
    EXPECT_EQ(rig.platform.screen.cursor_column(), c.want.column > 80 ? 80 : c.want.column);
  }
}

TEST(ConsoleWrite, EveryCodeOutsideTheControlTableIsACharacter) {
  ConsoleRig rig;
  rig.Start();
  const std::string text("\x00\x01\x08\x0E\x1B\x20\x7F\xFF", 8);
  rig.console.SetColour(14, 1);
  rig.console.Write(text);
  EXPECT_EQ(rig.Row(1, 1, 8), text);
  for (int column = 1; column <= 8; ++column) {
    EXPECT_EQ(rig.platform.screen.at(1, column).attribute, 0x1E) << column;
  }
  EXPECT_EQ(Where(rig.console), (Cursor{1, 9}));
}

TEST(ConsoleWrite, ControlCodesActAndStoreNothing) {
  struct {
    const char* name;
    Cursor start;
    std::string text;
    Cursor want;
    int bells;
  } cases[] = {
      {"bell", {5, 10}, "\a", {5, 10}, 1},
      {"tab from column 1", {5, 1}, "\t", {5, 9}, 0},
      {"tab on a stop writes a full stop's width", {5, 9}, "\t", {5, 17}, 0},
      {"tab from 74 to the end", {5, 74}, "\t", {5, 81}, 0},
      {"tab from 80", {5, 80}, "\t", {5, 81}, 0},
      {"line feed", {5, 10}, "\n", {6, 1}, 0},
      {"carriage return is a line end too", {5, 10}, "\r", {6, 1}, 0},
      {"home", {7, 30}, "\x0B", {1, 1}, 0},
      {"right", {5, 10}, "\x1C", {5, 11}, 0},
      {"right from 80 wraps", {5, 80}, "\x1C", {6, 1}, 0},
      {"right from 80 on row 23", {23, 80}, "\x1C", {24, 1}, 0},
      {"right from 80 on row 24 stays", {24, 80}, "\x1C", {24, 80}, 0},
      {"right from 80 on row 25 stays", {25, 80}, "\x1C", {25, 80}, 0},
      {"left", {5, 10}, "\x1D", {5, 9}, 0},
      {"left from 1 wraps back", {5, 1}, "\x1D", {4, 80}, 0},
      {"left from 1 on row 24", {24, 1}, "\x1D", {23, 80}, 0},
      {"left from 1 on row 1 stays", {1, 1}, "\x1D", {1, 1}, 0},
      {"left from 1 on row 25 stays", {25, 1}, "\x1D", {25, 1}, 0},
      {"up", {5, 10}, "\x1E", {4, 10}, 0},
      {"up from row 1 stays", {1, 10}, "\x1E", {1, 10}, 0},
      {"up from row 25 stays", {25, 10}, "\x1E", {25, 10}, 0},
      {"down", {5, 10}, "\x1F", {6, 10}, 0},
      {"down from row 23", {23, 10}, "\x1F", {24, 10}, 0},
      {"down from row 24 stays", {24, 10}, "\x1F", {24, 10}, 0},
      {"down from row 25 stays", {25, 10}, "\x1F", {25, 10}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    rig.Start();
    rig.FillRows();
    Place(rig.console, c.start.row, c.start.column);
    rig.console.Write(c.text);
    EXPECT_EQ(Where(rig.console), c.want);
    EXPECT_EQ(rig.platform.screen.bells(), c.bells);
    if (c.text != "\t" && c.start.column <= 80) {
      EXPECT_EQ(rig.platform.screen.at(c.start.row, c.start.column).character, 'A' + c.start.row - 1);
    }
  }
}

TEST(ConsoleWrite, TabWritesBlanksInTheCurrentColour) {
  ConsoleRig rig;
  rig.Start();
  rig.FillRows();
  rig.console.MoveTo(3, 6);
  rig.console.SetColour(2, 4);
  rig.console.Write("x\ty");
  EXPECT_EQ(rig.Row(3, 5, 11), "Cx  yCC");
  for (int column = 6; column <= 9; ++column) {
    EXPECT_EQ(rig.platform.screen.at(3, column).attribute, 0x42) << column;
  }
}

TEST(ConsoleWrite, FormFeedBlanksTheWindowButNotRow25) {
  ConsoleRig rig;
  rig.Start();
  rig.FillRows();
  rig.console.MoveTo(7, 30);
  rig.console.SetColour(3, 5);
  rig.console.Write("\x0C");
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(rig.Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(rig.platform.screen.at(row, 40).attribute, 0x53) << row;
  }
  EXPECT_EQ(rig.Row(25), std::string(80, 'Y'));
  EXPECT_EQ(Where(rig.console), (Cursor{1, 1}));
}

TEST(ConsoleWrite, LineEndOnRows24And25ScrollsRows1To24Only) {
  for (int start_row : {24, 25}) {
    SCOPED_TRACE(start_row);
    ConsoleRig rig;
    rig.Start();
    rig.FillRows();
    rig.console.MoveTo(static_cast<int16_t>(start_row), 5);
    rig.console.SetColour(4, 1);
    rig.console.WriteLine("x");
    for (int row = 1; row <= 22; ++row) EXPECT_EQ(rig.Row(row), std::string(80, 'A' + row)) << row;
    std::string row23(80, 'X');
    if (start_row == 24) row23[4] = 'x';
    EXPECT_EQ(rig.Row(23), row23);
    EXPECT_EQ(rig.Row(24), std::string(80, ' '));
    EXPECT_EQ(rig.platform.screen.at(24, 1).attribute, 0x14);
    std::string row25(80, 'Y');
    if (start_row == 25) row25[4] = 'x';
    EXPECT_EQ(rig.Row(25), row25);
    EXPECT_EQ(Where(rig.console), (Cursor{24, 1}));
  }
}

TEST(ConsoleWrite, PrintingPastTheEndOfRow24Scrolls) {
  ConsoleRig rig;
  rig.Start();
  rig.FillRows();
  rig.console.MoveTo(24, 1);
  rig.console.Write(std::string(80, 'z'));
  EXPECT_EQ(rig.Row(1), std::string(80, 'A'));
  rig.console.Write("!");
  EXPECT_EQ(rig.Row(1), std::string(80, 'B'));
  EXPECT_EQ(rig.Row(23), std::string(80, 'z'));
  EXPECT_EQ(rig.Row(24), "!" + std::string(79, ' '));
  EXPECT_EQ(rig.Row(25), std::string(80, 'Y'));
}

TEST(ConsoleWrite, WriteIntegerFormats) {
  struct {
    int32_t value;
    std::string want;
  } cases[] = {
      {42, " 42 "},
      {-7, "-7 "},
      {0, " 0 "},
      {-32768, "-32768 "},
      {32767, " 32767 "},
      {40000, " 40000 "},
      {2147483647, " 2147483647 "},
      {-2147483647 - 1, "-2147483648 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ConsoleRig rig;
    rig.Start();
    rig.console.MoveTo(2, 1);
    rig.console.WriteInteger(c.value);
    EXPECT_EQ(rig.Row(2, 1, static_cast<int>(c.want.size()) + 1), c.want + " ");
    EXPECT_EQ(rig.console.Column(), static_cast<int>(c.want.size()) + 1);
  }
}

TEST(ConsoleWrite, WriteIntegerObeysTheFittingRule) {
  ConsoleRig rig;
  rig.Start();
  rig.console.MoveTo(2, 78);
  rig.console.WriteInteger(42);
  EXPECT_EQ(rig.Row(3, 1, 4), " 42 ");
  EXPECT_EQ(Where(rig.console), (Cursor{3, 5}));
}

TEST(ConsoleOperations, EachEndsWithOneCursorUpdateAndOnePresent) {
  struct {
    const char* name;
    void (*operation)(vq::Console&);
  } cases[] = {
      {"Clear", [](vq::Console& c) { c.Clear(); }},
      {"MoveTo", [](vq::Console& c) { c.MoveTo(9, 9); }},
      {"SetColour", [](vq::Console& c) { c.SetColour(3); }},
      {"SetColour with border", [](vq::Console& c) { c.SetColour(3, 0, 1); }},
      {"Write", [](vq::Console& c) { c.Write(std::string(200, 'w')); }},
      {"WriteLine", [](vq::Console& c) { c.WriteLine("line"); }},
      {"Write empty", [](vq::Console& c) { c.Write(""); }},
      {"WriteInteger", [](vq::Console& c) { c.WriteInteger(-5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    rig.Start();
    rig.console.MoveTo(5, 5);
    int before = rig.platform.screen.presents();
    c.operation(rig.console);
    EXPECT_EQ(rig.platform.screen.presents(), before + 1);
    EXPECT_EQ(rig.platform.screen.cursor_row(), rig.console.Row());
    EXPECT_EQ(rig.platform.screen.cursor_column(), std::min(rig.console.Column(), 80));
  }
}

TEST(ConsoleScreen, ClearTakesTheCurrentAttributeOnAll25Rows) {
  ConsoleRig rig;
  rig.Start();
  rig.FillRows();
  rig.console.MoveTo(9, 9);
  rig.console.SetColour(4, 1, 0);
  rig.console.Clear();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(rig.platform.screen.at(row, column), (pc::Cell{' ', 0x14})) << row << "," << column;
    }
  }
  EXPECT_EQ(Where(rig.console), (Cursor{1, 1}));
}

TEST(ConsoleScreen, ColoursMakeTheAttribute) {
  struct {
    int16_t foreground;
    int16_t background;
    uint8_t want;
  } cases[] = {
      {7, 0, 0x07},  {23, 0, 0x87}, {26, 0, 0x8A}, {31, 0, 0x8F}, {15, 0, 0x0F},
      {4, 1, 0x14},  {2, 7, 0x72},  {2, 9, 0x12},  {16, 15, 0xF0}, {0, 0, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.foreground << " on " << c.background);
    ConsoleRig rig;
    rig.Start();
    rig.console.SetColour(c.foreground, c.background, 0);
    EXPECT_EQ(rig.console.Attribute(), c.want);
    rig.console.Write("k");
    EXPECT_EQ(rig.platform.screen.at(1, 1).attribute, c.want);
  }
}

TEST(ConsoleScreen, OmittedColourValuesStayAndCellsKeepTheirs) {
  ConsoleRig rig;
  rig.Start();
  rig.console.SetColour(4, 1, 5);
  EXPECT_EQ(rig.platform.screen.border(), 5);
  rig.console.Write("a");
  rig.console.SetColour(2);
  EXPECT_EQ(rig.console.Background(), 1);
  EXPECT_EQ(rig.platform.screen.border(), 5);
  rig.console.SetColour(3, 6);
  EXPECT_EQ(rig.platform.screen.border(), 5);
  EXPECT_EQ(rig.console.Attribute(), 0x63);
  EXPECT_EQ(rig.platform.screen.at(1, 1).attribute, 0x14);
}

std::regex ErrorLine(const std::string& message) {
  return std::regex(message + " in module VOLQUILL at address [0-9A-F]{4}:[0-9A-F]{4} *");
}

TEST(ConsoleStops, MoveToOutOfRange) {
  struct {
    int16_t row;
    int16_t column;
    bool stops;
  } cases[] = {
      {25, 1, false}, {1, 80, false}, {26, 1, true}, {0, 5, true},
      {1, 81, true},  {1, 0, true},   {-1, 1, true}, {25, 80, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    ConsoleRig rig;
    rig.Start();
    rig.console.MoveTo(11, 11);
    if (!c.stops) {
      rig.console.MoveTo(c.row, c.column);
      EXPECT_EQ(Where(rig.console), (Cursor{c.row, c.column}));
      continue;
    }
    EXPECT_EQ(rig.Run([&] { rig.console.MoveTo(c.row, c.column); }), 1);
    EXPECT_TRUE(std::regex_match(rig.Row(12), ErrorLine("Illegal function call"))) << rig.Row(12);
  }
}

TEST(ConsoleStops, SetColourOutOfRange) {
  struct {
    int16_t foreground;
    int16_t background;
    int16_t border;
    bool stops;
  } cases[] = {
      {31, 15, 15, false}, {32, 0, 0, true}, {-1, 0, 0, true},
      {7, 16, 0, true},    {7, -1, 0, true}, {7, 0, 16, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.foreground << "," << c.background << "," << c.border);
    ConsoleRig rig;
    rig.Start();
    rig.console.MoveTo(11, 11);
    if (!c.stops) {
      rig.console.SetColour(c.foreground, c.background, c.border);
      continue;
    }
    EXPECT_EQ(rig.Run([&] { rig.console.SetColour(c.foreground, c.background, c.border); }), 1);
    EXPECT_TRUE(std::regex_match(rig.Row(12), ErrorLine("Illegal function call"))) << rig.Row(12);
    // Nothing of the refused call took effect.
    EXPECT_EQ(rig.console.Attribute(), 0x07);
  }
}

TEST(ConsoleStops, TheShortFormsCheckTheirValuesToo) {
  ConsoleRig rig;
  rig.Start();
  EXPECT_EQ(rig.Run([&] { rig.console.SetColour(40); }), 1);
  ConsoleRig other;
  other.Start();
  EXPECT_EQ(other.Run([&] { other.console.SetColour(4, 20); }), 1);
}

TEST(ConsoleRedirected, TextGoesToStandardOutputWithCrLf) {
  ConsoleRig rig;
  rig.platform.process.set_stdout_redirected(true);
  rig.Start();
  rig.FillRows();
  rig.console.MoveTo(3, 75);
  rig.console.Write("abc");
  rig.console.Write("defgh");  // does not fit: a line end first
  rig.console.WriteLine("!");
  rig.console.WriteInteger(-12);
  rig.console.WriteLine("");
  rig.console.Write("x\ty");
  EXPECT_EQ(rig.platform.process.stdout_bytes(), "abc\r\ndefgh!\r\n-12 \r\nx       y");
  // The cells stay as they were; the cursor is followed all the same.
  EXPECT_EQ(rig.Row(3), std::string(80, 'C'));
  EXPECT_EQ(rig.Row(4), std::string(80, 'D'));
  EXPECT_EQ(Where(rig.console), (Cursor{6, 10}));
}

TEST(ConsoleRedirected, LongTextGoesOutWhole) {
  ConsoleRig rig;
  rig.platform.process.set_stdout_redirected(true);
  rig.Start();
  rig.console.WriteLine(std::string(300, 'q'));
  EXPECT_EQ(rig.platform.process.stdout_bytes(),
            std::string(80, 'q') + "\r\n" + std::string(80, 'q') + "\r\n" + std::string(80, 'q') +
                "\r\n" + std::string(60, 'q') + "\r\n");
}

TEST(ConsoleRedirected, ClearMoveToAndSetColourStillActOnTheScreen) {
  ConsoleRig rig;
  rig.platform.process.set_stdout_redirected(true);
  rig.Start();
  rig.FillRows();
  rig.console.SetColour(2, 1, 3);
  rig.console.Clear();
  rig.console.MoveTo(7, 8);
  EXPECT_EQ(rig.platform.screen.at(25, 80), (pc::Cell{' ', 0x12}));
  EXPECT_EQ(rig.platform.screen.border(), 3);
  EXPECT_EQ(rig.platform.screen.cursor_row(), 7);
  EXPECT_EQ(rig.platform.screen.cursor_column(), 8);
  EXPECT_EQ(rig.platform.process.stdout_bytes(), "");
}

TEST(ConsoleRedirected, AMoveToAnotherRowEndsTheLineOfText) {
  ConsoleRig rig;
  rig.platform.process.set_stdout_redirected(true);
  rig.Start();
  rig.console.MoveTo(16, 3);
  rig.console.Write("found that 0");
  rig.console.MoveTo(16, 40);  // the same row: the text goes on
  rig.console.Write("!");
  rig.console.MoveTo(17, 3);
  rig.console.WriteLine("bytes of land");
  rig.console.MoveTo(19, 3);  // nothing open: no empty line
  rig.console.Write("end");
  EXPECT_EQ(rig.platform.process.stdout_bytes(), "found that 0!\r\nbytes of land\r\nend");
}

}  // namespace
