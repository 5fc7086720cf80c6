// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The screens a whole run must show, built on paper from the screens'
// tables: the title screen as the survey begins, page one at the first key
// wait, page two at the second, and the closing screen at the end. What
// the survey found comes in as a Tale; the pages' wording, piece by piece
// with the branch of each, is the table tale_pages.tsv beside this file,
// which the end-to-end run reads too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/screen_paper.h"
#include "support/screen_picture.h"
#include "tale/page_two.h"

namespace run_test {

using screen_test::Cells;
using screen_test::kDoubleLines;
using screen_test::kSingleLines;
using screen_test::Paper;
using screen_test::SameScreen;

// Who made the program and where to reach them, as the title banner and the
// closing screen show it; written here so that a wrong text in the program
// fails.
struct Maker {
  std::string name = "Hollowmere";
  std::string notice = "  Software";  // follows the name on the banner
  std::string board = "ORVA";
  std::string area_code = "555";
  std::string exchange = "555";
  std::string line = "0142";
};
inline const Maker kMaker;

// What the survey found, as the pages tell it.
struct Tale {
  std::string active_drive = "C:";
  int64_t root_entries = 0;
  int64_t hidden_files = 0;
  int64_t system_files = 0;
  int64_t read_only_files = 0;
  int64_t subdirectories = 0;
  int64_t hidden_subdirectories = 0;
  // As page two shows them (see Shown below).
  std::string total_bytes = "0";
  std::string cluster_bytes = "0";
  std::string free_bytes = "0";
};

// A byte figure as page two shows it there: the page's own rule (its
// figures' rooms and GroupDigits), so that no second copy of it can drift.
inline std::string Shown(vq::PageFigure figure, uint64_t bytes) {
  return std::string(vq::FigureText(figure, static_cast<double>(bytes)).View());
}
inline std::string TotalShown(uint64_t bytes) { return Shown(vq::PageFigure::kTotalBytes, bytes); }
inline std::string ClusterShown(uint64_t bytes) { return Shown(vq::PageFigure::kClusterBytes, bytes); }
inline std::string FreeShown(uint64_t bytes) { return Shown(vq::PageFigure::kFreeBytes, bytes); }

namespace tables {

// One piece of a page as tests/run/tale_pages.tsv lists it.
struct Piece {
  int page = 0;
  int row = 0;
  int column = 0;  // 0: where the previous piece left the cursor
  int colour = 0;
  bool line_end = false;
  std::string when;   // "always", "zero:hidden", "some-hidden-villages", ...
  std::string shows;  // "text", "letter", "count:root", "total", ...
  std::string text;
};

inline std::vector<Piece> LoadPages() {
  std::vector<Piece> pieces;
  std::ifstream in(std::string(VOLQUILL_SOURCE_DIR) + "/tests/run/tale_pages.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (int i = 0; i < 7; ++i) {
      size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    Piece piece;
    piece.page = std::stoi(fields[0]);
    piece.row = std::stoi(fields[1]);
    piece.column = fields[2] == "+" ? 0 : std::stoi(fields[2]);
    piece.colour = std::stoi(fields[3]);
    piece.line_end = fields[4] == "yes";
    piece.when = fields[5];
    piece.shows = fields[6];
    piece.text = line.substr(start + 1, line.size() - start - 2);  // inside the quotes
    pieces.push_back(piece);
  }
  EXPECT_EQ(pieces.size(), 88u) << "the pages' table";
  return pieces;
}

inline const std::vector<Piece>& Pages() {
  static const std::vector<Piece> pieces = LoadPages();
  return pieces;
}

inline int64_t CountOf(const Tale& tale, const std::string& name) {
  if (name == "root") return tale.root_entries;
  if (name == "system") return tale.system_files;
  if (name == "read-only") return tale.read_only_files;
  if (name == "hidden") return tale.hidden_files;
  if (name == "subdirectories") return tale.subdirectories;
  if (name == "hidden-subdirectories") return tale.hidden_subdirectories;
  ADD_FAILURE() << "no count " << name;
  return 0;
}

inline bool Holds(const Piece& piece, const Tale& tale) {
  const std::string& when = piece.when;
  if (when == "always") return true;
  if (when.rfind("zero:", 0) == 0) return CountOf(tale, when.substr(5)) == 0;
  if (when.rfind("nonzero:", 0) == 0) return CountOf(tale, when.substr(8)) != 0;
  if (when == "no-hidden-villages") return tale.subdirectories != 0 && tale.hidden_subdirectories == 0;
  if (when == "some-hidden-villages") return tale.subdirectories != 0 && tale.hidden_subdirectories != 0;
  ADD_FAILURE() << "no branch " << when;
  return false;
}

// The cluster and free figures follow a word directly; the program puts
// one blank between when the figure begins with a digit.
inline std::string OffTheWord(const std::string& figure) {
  return !figure.empty() && figure[0] >= '0' && figure[0] <= '9' ? " " + figure : figure;
}

inline void Tell(Paper& paper, int page, const Tale& tale) {
  for (const Piece& piece : Pages()) {
    if (piece.page != page || !Holds(piece, tale)) continue;
    if (piece.column != 0) paper.MoveTo(piece.row, piece.column);
    paper.SetColour(piece.colour);
    if (piece.shows.rfind("count:", 0) == 0) {
      paper.WriteInteger(CountOf(tale, piece.shows.substr(6)));
      if (piece.line_end) paper.WriteLine("");
      continue;
    }
    std::string text = piece.text;
    if (piece.shows == "letter") text = tale.active_drive.substr(0, 1);
    if (piece.shows == "total") text = tale.total_bytes;
    if (piece.shows == "cluster") text = OffTheWord(tale.cluster_bytes);
    if (piece.shows == "free") text = OffTheWord(tale.free_bytes);
    if (piece.line_end) {
      paper.WriteLine(text);
    } else {
      paper.Write(text);
    }
  }
}

}  // namespace tables

inline const std::string kWaitLine = "Please wait while I scan the 'book' I'm going to read....";

struct ColouredText {
  int colour;
  std::string text;
};

// Texts one after the other, each in its colour, then a line end.
inline void WriteLine(Paper& paper, std::initializer_list<ColouredText> pieces) {
  for (const ColouredText& piece : pieces) {
    paper.SetColour(piece.colour);
    paper.Write(piece.text);
  }
  paper.WriteLine("");
}

// The title banner and the blinking wait line, on the screen the opening
// screen leaves in bright white.
inline void DrawTitleScreen(Paper& paper) {
  paper.SetColour(15);
  paper.Clear();
  paper.SetColour(2);
  paper.Frame(1, 3, 1, 15, kSingleLines);
  paper.MoveTo(2, 3);
  WriteLine(paper, {{10, "Realm Quill"}});
  paper.SetColour(2);
  paper.Frame(1, 3, 17, 45, kSingleLines);
  paper.MoveTo(2, 19);
  WriteLine(paper, {{2, "By: "}, {10, kMaker.name}, {2, kMaker.notice}});
  paper.Frame(1, 3, 57, 79, kSingleLines);
  paper.MoveTo(11, 11);
  WriteLine(paper, {{23, kWaitLine}});
}

inline void DrawActiveDrive(Paper& paper, const std::string& active_drive) {
  paper.MoveTo(2, 59);
  WriteLine(paper, {{2, "Active Drive:  "}, {10, active_drive}});
}

inline void DrawClosingScreen(Paper& paper) {
  paper.Clear();
  paper.MoveTo(2, 1);
  WriteLine(paper, {{4, "Thanks for trying "}, {15, kMaker.name}, {4, "!"}});
  paper.MoveTo(3, 1);
  WriteLine(paper, {{4, "Call our support BBS "}, {15, kMaker.board}, {4, " at: ("}, {15, kMaker.area_code},
                    {4, ") "}, {15, kMaker.exchange}, {4, "-"}, {15, kMaker.line}, {4, "!"}});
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
  tables::Tell(paper, 1, tale);
  screens.page_one = paper.cells();
  screens.page_one_row = paper.row();
  screens.page_one_column = paper.column();
  // The wipe, in the colour page one leaves in force.
  for (int row = 5; row <= 21; ++row) {
    paper.MoveTo(row, 3);
    paper.WriteLine(std::string(76, ' '));
  }
  tables::Tell(paper, 2, tale);
  screens.page_two = paper.cells();
  screens.page_two_row = paper.row();
  screens.page_two_column = paper.column();
  paper.SetColour(4);
  DrawClosingScreen(paper);
  screens.closing = paper.cells();
  screens.end_row = paper.row();
  screens.end_column = paper.column();
  return screens;
}

}  // namespace run_test
