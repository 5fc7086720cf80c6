// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Page two as one table, top to bottom, after the wipe. A row whose
 * condition does not hold is skipped: without subdirectories rows 7 and 8
 * stay blank from the wipe. */
#include "tale/page_two.h"

#include "screen/keyboard_wait.h"
#include "tale/page_writer.h"
#include "tale/tale_texts.h"

namespace vq {
namespace {

enum class Shows : uint8_t {
  kText,
  kKingdomLetter,
  kSubdirectories,
  kHiddenSubdirectories,
  kTotalBytes,
  // These two stand right after a word: one blank keeps a figure that
  // begins with a digit off it ("groups of 512", not "groups of512").
  kClusterBytes,
  kFreeBytes,
};

enum class When : uint8_t {
  kAlways,
  kNoSubdirectories,
  kSomeSubdirectories,
  kNoHiddenSubdirectories,    // but some subdirectories
  kSomeHiddenSubdirectories,  // and so some subdirectories
};

using Piece = PagePiece<Shows, When>;

using enum Shows;
using enum When;

constexpr Piece kPageTwo[] = {
    {5, 8, 2, kText, "Some kingdoms had small villages.  These ", kSameLine, kAlways},
    {5, kFollows, 2, kText, kWereCalledText, kSameLine, kAlways},
    {5, kFollows, 10, kText, "SUBDIRECTORIES", kSameLine, kAlways},
    {5, kFollows, 2, kText, kFullStopText, kLineEnd, kAlways},
    {6, 3, 2, kText, "This king ", kSameLine, kAlways},
    {6, kFollows, 2, kText, "chose to have all his subjects live in ", kSameLine, kNoSubdirectories},
    {6, kFollows, 10, kText, "only one directory", kSameLine, kNoSubdirectories},
    {6, kFollows, 2, kText, kFullStopText, kLineEnd, kNoSubdirectories},
    {6, kFollows, 2, kText, "had", kSameLine, kSomeSubdirectories},
    {6, kFollows, 10, kSubdirectories, {}, kSameLine, kSomeSubdirectories},
    {6, kFollows, 2, kText, "subdirectories ", kSameLine, kSomeSubdirectories},
    {6, kFollows, 2, kText, "in his kingdom.  Some of the subdirectories", kLineEnd, kSomeSubdirectories},
    {7, 3, 2, kText, "were in the forests of his kingdom; the subdirectories were called", kLineEnd, kSomeSubdirectories},
    {8, 3, 10, kText, "HIDDEN SUBDIRECTORIES", kSameLine, kSomeSubdirectories},
    {8, kFollows, 2, kText, ".  But this king had ", kSameLine, kNoHiddenSubdirectories},
    {8, kFollows, 10, kText, kNoText, kSameLine, kNoHiddenSubdirectories},
    {8, kFollows, 2, kText, " villages in his forests.", kLineEnd, kNoHiddenSubdirectories},
    {8, kFollows, 2, kText, ".  The king had", kSameLine, kSomeHiddenSubdirectories},
    {8, kFollows, 10, kHiddenSubdirectories, {}, kSameLine, kSomeHiddenSubdirectories},
    {8, kFollows, 2, kText, "villages in his forests.", kLineEnd, kSomeHiddenSubdirectories},
    {10, 8, 2, kText, "The kingdom of ", kSameLine, kAlways},
    {10, kFollows, 10, kKingdomLetter, {}, kSameLine, kAlways},
    {10, kFollows, 2, kText, " was strangely divided. What we call ACRES, the king", kLineEnd, kAlways},
    {11, 3, 2, kText, "oddly enough, chose to call ", kSameLine, kAlways},
    {11, kFollows, 10, kText, "BYTES", kSameLine, kAlways},
    {11, kFollows, 2, kText, ".  He also grouped the bytes into ", kLineEnd, kAlways},
    {12, 3, 2, kText, "areas he called ", kSameLine, kAlways},
    {12, kFollows, 10, kText, "CLUSTERS", kSameLine, kAlways},
    {12, kFollows, 2, kText, kFullStopText, kSameLine, kAlways},
    {12, kFollows, 2, kText, " His surveyors discovered that the king owned", kLineEnd, kAlways},
    {13, 3, 10, kTotalBytes, {}, kSameLine, kAlways},
    {13, kFollows, 2, kText, " bytes of land in the kingdom.  According", kSameLine, kAlways},
    {13, kFollows, 2, kText, " to the kings'", kLineEnd, kAlways},
    {14, 3, 2, kText, "decree, the bytes were set up in groups of", kSameLine, kAlways},
    {14, kFollows, 10, kClusterBytes, {}, kSameLine, kAlways},
    {14, kFollows, 2, kText, " clusters.", kLineEnd, kAlways},
    {16, 8, 2, kText, "The king of ", kSameLine, kAlways},
    {16, kFollows, 10, kKingdomLetter, {}, kSameLine, kAlways},
    {16, kFollows, 2, kText, " took a census of the land, and found that", kSameLine, kAlways},
    {16, kFollows, 10, kFreeBytes, {}, kSameLine, kAlways},
    {17, 3, 2, kText, "bytes of land were still free for the files to occupy.", kLineEnd, kAlways},
    {19, 8, 2, kText, "So the king was satisfied, and they will all live happily ever ", kLineEnd, kAlways},
    {20, 3, 2, kText, "after (as long as his subjects don't 'unexpectedly' move out!).", kLineEnd, kAlways},
    {21, 68, 26, kText, "The End", kLineEnd, kAlways},
};

// The frame's text area: rows 5 to 21, columns 3 to 78.
constexpr int16_t kWipeFirstRow = 5;
constexpr int16_t kWipeLastRow = 21;
constexpr int16_t kWipeColumn = 3;
constexpr int kWipeWidth = 76;
constexpr int16_t kTicksPerWipedRow = 3;

// A NumberText (32 characters at most) and its separating blank.
constexpr int kSpacedFigureLength = 33;

bool Holds(When when, const DiskCensus& census) {
  bool villages = census.subdirectory_count != 0;
  bool forest_villages = census.hidden_subdirectory_count != 0;
  switch (when) {
    case kAlways: return true;
    case kNoSubdirectories: return !villages;
    case kSomeSubdirectories: return villages;
    case kNoHiddenSubdirectories: return villages && !forest_villages;
    case kSomeHiddenSubdirectories: return villages && forest_villages;
  }
  return false;
}

bool StartsWithDigit(TextView text) {
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

void WriteSpacedFigure(Console& console, TextView figure, bool line_end) {
  Text<kSpacedFigureLength> spaced;
  if (StartsWithDigit(figure)) spaced.Append(' ');
  spaced.Append(figure);
  WritePieceText(console, spaced, line_end);
}

void WritePiece(Console& console, const Piece& piece, const DriveContext& drive,
                const DiskCensus& census, const CapacityFigures& capacity) {
  switch (piece.shows) {
    case kText: WritePieceText(console, piece.text, piece.line_end); return;
    case kKingdomLetter: WritePieceText(console, drive.kingdom_letter, piece.line_end); return;
    case kSubdirectories:
      WritePieceCount(console, census.subdirectory_count, piece.line_end);
      return;
    case kHiddenSubdirectories:
      WritePieceCount(console, census.hidden_subdirectory_count, piece.line_end);
      return;
    case kTotalBytes: WritePieceText(console, capacity.total_bytes_text, piece.line_end); return;
    case kClusterBytes: WriteSpacedFigure(console, capacity.cluster_bytes_text, piece.line_end); return;
    case kFreeBytes: WriteSpacedFigure(console, capacity.free_bytes_text, piece.line_end); return;
  }
}

// No colour of its own: the blanks take the colour in force, the blinking
// marker's, as page one leaves it.
void WipePage(Console& console, int16_t& pause_count) {
  Text<kWipeWidth> blanks;
  blanks.Fill(' ', kWipeWidth);
  pause_count = kTicksPerWipedRow;
  for (int16_t row = kWipeFirstRow; row <= kWipeLastRow; ++row) {
    console.MoveTo(row, kWipeColumn);
    console.WriteLine(blanks);
    WaitTicks(console, pause_count);
  }
}

}  // namespace

void TellPageTwo(Console& console, const DriveContext& drive, const DiskCensus& census,
                 const CapacityFigures& capacity, int16_t& pause_count) {
  WipePage(console, pause_count);
  for (const Piece& piece : kPageTwo) {
    if (!Holds(piece.when, census)) continue;
    PlacePiece(console, piece.row, piece.column, piece.colour);
    WritePiece(console, piece, drive, census, capacity);
  }
}

}  // namespace vq
