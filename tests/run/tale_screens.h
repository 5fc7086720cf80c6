// The screens a whole run must show, built on paper from the screens'
// tables: the title screen as the survey begins, page one at the first key
// wait, page two at the second, and the closing screen at the end. What
// the survey found comes in as a Tale; the pages' tables below are the
// tale's own wording, row by row, with the condition of each branch.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "paper_console.h"
#include "tale/maker.h"

namespace run_test {

// What the survey found, as the pages tell it.
struct Tale {
  std::string active_drive = "C:";
  int64_t root_entries = 0;
  int64_t hidden_files = 0;
  int64_t system_files = 0;
  int64_t read_only_files = 0;
  int64_t subdirectories = 0;
  int64_t hidden_subdirectories = 0;
  // Grouped as page two shows them (see Grouped below).
  std::string total_bytes = "0";
  std::string cluster_bytes = "0";
  std::string free_bytes = "0";
};

// A byte figure as the capacity step groups it: the digits of a whole
// number, filled with blanks in front to 6, 9 or 12 and cut into groups of
// three by commas; up to three digits, or thirteen and more, stay as they are.
inline std::string Grouped(uint64_t value) {
  std::string digits = std::to_string(value);
  size_t length = digits.size();
  if (length <= 3 || length >= 13) return digits;
  size_t width = length <= 6 ? 6 : length <= 9 ? 9 : 12;
  digits.insert(0, width - length, ' ');
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && i % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

namespace tables {

inline constexpr int kFollows = 0;

enum class Shows { kText, kKingdomLetter, kCount, kTotalBytes, kClusterBytes, kFreeBytes };
enum class Count { kNone, kRootEntries, kSystemFiles, kReadOnlyFiles, kHiddenFiles, kSubdirectories, kHiddenSubdirectories };
enum class When { kAlways, kZero, kNonZero, kNoHiddenVillages, kSomeHiddenVillages };

struct Piece {
  int row;
  int column;  // kFollows: where the previous piece left the cursor
  int colour;
  Shows shows;
  const char* text;
  bool line_end;
  // The branch: on the count named (kZero, kNonZero), or on the villages.
  When when = When::kAlways;
  Count count = Count::kNone;
};

using enum Shows;
using enum Count;
using enum When;

inline const Piece kPageOne[] = {
    {6, 8, 2, kText, "Once upon a time, there was a King, this king ruled a kingdom", true},
    {7, 3, 2, kText, "called ", false},
    {7, kFollows, 10, kKingdomLetter, "", false},
    {7, kFollows, 2, kText, ".  ", false},
    {7, kFollows, 2, kText, "In this Kingdom, his subjects, called ", false},
    {7, kFollows, 10, kText, "FILES", false},
    {7, kFollows, 2, kText, ", numbered", false},
    {7, kFollows, 10, kCount, "", false, kAlways, kRootEntries},
    {7, kFollows, 2, kText, ".", true},
    {9, 8, 2, kText, "Sometimes, the king would put subjects in charge of certain jobs", true},
    {10, 3, 2, kText, "in his kingdom.  These subjects were called ", false},
    {10, kFollows, 10, kText, "SYSTEM FILES", false},
    {10, kFollows, 2, kText, ".  In the kingdom", true},
    {11, 3, 2, kText, "of ", false},
    {11, kFollows, 10, kKingdomLetter, "", false},
    {11, kFollows, 2, kText, ", there were", false},
    {11, kFollows, 10, kText, " no ", false, kZero, kSystemFiles},
    {11, kFollows, 10, kCount, "", false, kNonZero, kSystemFiles},
    {11, kFollows, 2, kText, "system files.", true},
    {13, 8, 2, kText, "Some of his subjects were sent as observers, and the king was", true},
    {14, 3, 2, kText, "the only one who could order them out of their territory. These subjects", false},
    {15, 3, 2, kText, "were called ", false},
    {15, kFollows, 10, kText, "READ-ONLY FILES", false},
    {15, kFollows, 2, kText, ".  This particular king ", false},
    {15, kFollows, 10, kText, "did not choose to send", false, kZero, kReadOnlyFiles},
    {15, kFollows, 2, kText, "sent out", false, kNonZero, kReadOnlyFiles},
    {15, kFollows, 10, kCount, "", false, kNonZero, kReadOnlyFiles},
    {16, 3, 2, kText, "read-only files.", true},
    {18, 8, 2, kText, "Some of the king's subjects were meant to mingle with the others,", true},
    {19, 3, 2, kText, "but he didn't want them to be noticed.  In this case, he sent", false},
    {19, kFollows, 10, kText, " HIDDEN", true},
    {20, 3, 10, kText, "FILES", false},
    {20, kFollows, 2, kText, ".", false},
    {20, kFollows, 2, kText, "  But the king trusted his subjects in ", false, kZero, kHiddenFiles},
    {20, kFollows, 10, kKingdomLetter, "", false, kZero, kHiddenFiles},
    {20, kFollows, 2, kText, ", so there were ", false, kZero, kHiddenFiles},
    {20, kFollows, 10, kText, "no", true, kZero, kHiddenFiles},
    {21, 3, 2, kText, "hidden files placed among his subjects.", true, kZero, kHiddenFiles},
    {20, kFollows, 2, kText, "  This king sent", false, kNonZero, kHiddenFiles},
    {20, kFollows, 10, kCount, "", false, kNonZero, kHiddenFiles},
    {20, kFollows, 2, kText, "hidden files out into ", false, kNonZero, kHiddenFiles},
    {20, kFollows, 10, kKingdomLetter, "", false, kNonZero, kHiddenFiles},
    {20, kFollows, 10, kText, ".", true, kNonZero, kHiddenFiles},
    {21, 71, 26, kText, "Page 1", true},
};

inline const Piece kPageTwo[] = {
    {5, 8, 2, kText, "Some kingdoms had small villages.  These ", false},
    {5, kFollows, 2, kText, "were called ", false},
    {5, kFollows, 10, kText, "SUBDIRECTORIES", false},
    {5, kFollows, 2, kText, ".", true},
    {6, 3, 2, kText, "This king ", false},
    {6, kFollows, 2, kText, "chose to have all his subjects live in ", false, kZero, kSubdirectories},
    {6, kFollows, 10, kText, "only one directory", false, kZero, kSubdirectories},
    {6, kFollows, 2, kText, ".", true, kZero, kSubdirectories},
    {6, kFollows, 2, kText, "had", false, kNonZero, kSubdirectories},
    {6, kFollows, 10, kCount, "", false, kNonZero, kSubdirectories},
    {6, kFollows, 2, kText, "subdirectories ", false, kNonZero, kSubdirectories},
    {6, kFollows, 2, kText, "in his kingdom.  Some of the subdirectories", true, kNonZero, kSubdirectories},
    {7, 3, 2, kText, "were in the forests of his kingdom; the subdirectories were called", true, kNonZero, kSubdirectories},
    {8, 3, 10, kText, "HIDDEN SUBDIRECTORIES", false, kNonZero, kSubdirectories},
    {8, kFollows, 2, kText, ".  But this king had ", false, kNoHiddenVillages},
    {8, kFollows, 10, kText, "no", false, kNoHiddenVillages},
    {8, kFollows, 2, kText, " villages in his forests.", true, kNoHiddenVillages},
    {8, kFollows, 2, kText, ".  The king had", false, kSomeHiddenVillages},
    {8, kFollows, 10, kCount, "", false, kSomeHiddenVillages, kHiddenSubdirectories},
    {8, kFollows, 2, kText, "villages in his forests.", true, kSomeHiddenVillages},
    {10, 8, 2, kText, "The kingdom of ", false},
    {10, kFollows, 10, kKingdomLetter, "", false},
    {10, kFollows, 2, kText, " was strangely divided. What we call ACRES, the king", true},
    {11, 3, 2, kText, "oddly enough, chose to call ", false},
    {11, kFollows, 10, kText, "BYTES", false},
    {11, kFollows, 2, kText, ".  He also grouped the bytes into ", true},
    {12, 3, 2, kText, "areas he called ", false},
    {12, kFollows, 10, kText, "CLUSTERS", false},
    {12, kFollows, 2, kText, ".", false},
    {12, kFollows, 2, kText, " His surveyors discovered that the king owned", true},
    {13, 3, 10, kTotalBytes, "", false},
    {13, kFollows, 2, kText, " bytes of land in the kingdom.  According", false},
    {13, kFollows, 2, kText, " to the kings'", true},
    {14, 3, 2, kText, "decree, the bytes were set up in groups of", false},
    {14, kFollows, 10, kClusterBytes, "", false},
    {14, kFollows, 2, kText, " clusters.", true},
    {16, 8, 2, kText, "The king of ", false},
    {16, kFollows, 10, kKingdomLetter, "", false},
    {16, kFollows, 2, kText, " took a census of the land, and found that", false},
    {16, kFollows, 10, kFreeBytes, "", false},
    {17, 3, 2, kText, "bytes of land were still free for the files to occupy.", true},
    {19, 8, 2, kText, "So the king was satisfied, and they will all live happily ever ", true},
    {20, 3, 2, kText, "after (as long as his subjects don't 'unexpectedly' move out!).", true},
    {21, 68, 26, kText, "The End", true},
};

inline int64_t CountOf(const Tale& tale, Count count) {
  switch (count) {
    case kRootEntries: return tale.root_entries;
    case kSystemFiles: return tale.system_files;
    case kReadOnlyFiles: return tale.read_only_files;
    case kHiddenFiles: return tale.hidden_files;
    case kSubdirectories: return tale.subdirectories;
    case kHiddenSubdirectories: return tale.hidden_subdirectories;
    case kNone: break;
  }
  return 0;
}

inline bool Holds(const Piece& piece, const Tale& tale) {
  switch (piece.when) {
    case kAlways: return true;
    case kZero: return CountOf(tale, piece.count) == 0;
    case kNonZero: return CountOf(tale, piece.count) != 0;
    case kNoHiddenVillages: return tale.subdirectories != 0 && tale.hidden_subdirectories == 0;
    case kSomeHiddenVillages: return tale.subdirectories != 0 && tale.hidden_subdirectories != 0;
  }
  return false;
}

// The cluster and free figures follow a word directly; the program puts
// one blank between when the figure begins with a digit.
inline std::string OffTheWord(const std::string& figure) {
  return !figure.empty() && figure[0] >= '0' && figure[0] <= '9' ? " " + figure : figure;
}

inline void Tell(Paper& paper, const Piece* first, const Piece* last, const Tale& tale) {
  const std::string letter = tale.active_drive.substr(0, 1);
  for (const Piece* piece = first; piece != last; ++piece) {
    if (!Holds(*piece, tale)) continue;
    if (piece->column != kFollows) paper.MoveTo(piece->row, piece->column);
    paper.SetColour(piece->colour);
    std::string text;
    switch (piece->shows) {
      case kText: text = piece->text; break;
      case kKingdomLetter: text = letter; break;
      case kTotalBytes: text = tale.total_bytes; break;
      case kClusterBytes: text = OffTheWord(tale.cluster_bytes); break;
      case kFreeBytes: text = OffTheWord(tale.free_bytes); break;
      case kCount:
        paper.WriteInteger(CountOf(tale, piece->count));
        if (piece->line_end) paper.WriteLine("");
        continue;
    }
    if (piece->line_end) {
      paper.WriteLine(text);
    } else {
      paper.Write(text);
    }
  }
}

}  // namespace tables

inline const std::string kWaitLine = "Please wait while I scan the 'book' I'm going to read....";

// The title banner and the blinking wait line, on the screen the opening
// screen leaves in bright white.
inline void DrawTitleScreen(Paper& paper) {
  paper.SetColour(15);
  paper.Clear();
  paper.SetColour(2);
  paper.Frame(1, 3, 1, 15, kSingleLines);
  paper.MoveTo(2, 3);
  paper.SetColour(10);
  paper.WriteLine("Realm Quill");
  paper.SetColour(2);
  paper.Frame(1, 3, 17, 45, kSingleLines);
  paper.MoveTo(2, 19);
  paper.Write("By: ");
  paper.SetColour(10);
  paper.Write(std::string(vq::kMakerName));
  paper.SetColour(2);
  paper.WriteLine(std::string(vq::kMakerNotice));
  paper.SetColour(2);
  paper.Frame(1, 3, 57, 79, kSingleLines);
  paper.MoveTo(11, 11);
  paper.SetColour(23);
  paper.WriteLine(kWaitLine);
}

inline void DrawActiveDrive(Paper& paper, const std::string& active_drive) {
  paper.SetColour(2);
  paper.MoveTo(2, 59);
  paper.Write("Active Drive:  ");
  paper.SetColour(10);
  paper.WriteLine(active_drive);
}

inline void DrawClosingScreen(Paper& paper) {
  paper.Clear();
  paper.SetColour(4);
  paper.MoveTo(2, 1);
  paper.Write("Thanks for trying ");
  paper.SetColour(15);
  paper.Write(std::string(vq::kMakerName));
  paper.SetColour(4);
  paper.WriteLine("!");
  paper.MoveTo(3, 1);
  paper.Write("Call our support BBS ");
  paper.SetColour(15);
  paper.Write(std::string(vq::kBoardName));
  paper.SetColour(4);
  paper.Write(" at: (");
  paper.SetColour(15);
  paper.Write(std::string(vq::kBoardAreaCode));
  paper.SetColour(4);
  paper.Write(") ");
  paper.SetColour(15);
  paper.Write(std::string(vq::kBoardExchange));
  paper.SetColour(4);
  paper.Write("-");
  paper.SetColour(15);
  paper.Write(std::string(vq::kBoardLine));
  paper.SetColour(4);
  paper.WriteLine("!");
  paper.MoveTo(4, 1);
  paper.WriteLine("");
}

// Every screen of one run, with the cursor where each leaves it.
struct Screens {
  Cells title{};     // the active drive shown, as the survey begins
  Cells page_one{};  // at the first key wait
  int page_one_row = 0, page_one_column = 0;
  Cells page_two{};  // at the second key wait
  int page_two_row = 0, page_two_column = 0;
  Cells closing{};  // at the end
  int end_row = 0, end_column = 0;
  uint8_t end_attribute = 0;
};

inline Screens Expect(const Tale& tale) {
  Screens screens;
  Paper paper;
  DrawTitleScreen(paper);
  DrawActiveDrive(paper, tale.active_drive);
  screens.title = paper.cells();
  // The cursor waits at the wait line while the survey runs; then the line
  // goes and the page frame comes.
  paper.MoveTo(11, 11);
  paper.SetColour(23);
  paper.SetColour(2);
  paper.MoveTo(11, 1);
  paper.WriteLine(std::string(79, ' '));
  paper.Frame(4, 22, 1, 79, kDoubleLines);
  tables::Tell(paper, std::begin(tables::kPageOne), std::end(tables::kPageOne), tale);
  screens.page_one = paper.cells();
  screens.page_one_row = paper.row();
  screens.page_one_column = paper.column();
  // The wipe, in the colour page one leaves in force.
  for (int row = 5; row <= 21; ++row) {
    paper.MoveTo(row, 3);
    paper.WriteLine(std::string(76, ' '));
  }
  tables::Tell(paper, std::begin(tables::kPageTwo), std::end(tables::kPageTwo), tale);
  screens.page_two = paper.cells();
  screens.page_two_row = paper.row();
  screens.page_two_column = paper.column();
  paper.SetColour(4);
  DrawClosingScreen(paper);
  screens.closing = paper.cells();
  screens.end_row = paper.row();
  screens.end_column = paper.column();
  screens.end_attribute = paper.attribute();
  return screens;
}

// --- comparing --------------------------------------------------------------

inline std::string GlyphRows(const Cells& cells) {
  std::string out;
  for (const auto& row : cells) {
    for (const pc::Cell& cell : row) host::AppendUtf8(out, host::Cp437ToUnicode(cell.character));
    out += '\n';
  }
  return out;
}

inline std::string AttributeRows(const Cells& cells) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const auto& row : cells) {
    for (const pc::Cell& cell : row) {
      out += kHex[cell.attribute >> 4];
      out += kHex[cell.attribute & 15];
    }
    out += '\n';
  }
  return out;
}

// All 2000 cells; a failure names the first cells that differ and shows
// both screens, glyphs and attributes.
inline ::testing::AssertionResult SameScreen(const Cells& actual, const Cells& expected) {
  std::ostringstream out;
  int differences = 0;
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      pc::Cell a = actual[row - 1][column - 1];
      pc::Cell e = expected[row - 1][column - 1];
      if (a == e) continue;
      if (++differences <= 30) {
        out << "  row " << row << " column " << column << ": got " << int{a.character} << " attribute "
            << int{a.attribute} << ", want " << int{e.character} << " attribute " << int{e.attribute}
            << "\n";
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " cells differ:\n"
                                       << out.str() << "got:\n"
                                       << GlyphRows(actual) << AttributeRows(actual) << "want:\n"
                                       << GlyphRows(expected) << AttributeRows(expected);
}

}  // namespace run_test
