// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Page two as one table, top to bottom, after the wipe. A row whose
 * condition does not hold is skipped: without subdirectories rows 7 and 8
 * stay blank from the wipe. */
#include "tale/page_two.h"

#include "screen/keyboard_wait.h"
#include "tale/group_digits.h"
#include "tale/screen_rows.h"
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

using Row = ScreenRow<Shows, When>;

using enum Shows;
using enum When;

constexpr Row kPageTwo[] = {
    {5, 8, 2, "Some kingdoms had small villages.  These ", kSameLine, kText, kAlways},
    {5, kFollows, 2, kWereCalledText, kSameLine, kText, kAlways},
    {5, kFollows, 10, "SUBDIRECTORIES", kSameLine, kText, kAlways},
    {5, kFollows, 2, kFullStopText, kLineEnd, kText, kAlways},
    {6, 3, 2, "This king ", kSameLine, kText, kAlways},
    {6, kFollows, 2, "chose to have all his subjects live in ", kSameLine, kText, kNoSubdirectories},
    {6, kFollows, 10, "only one directory", kSameLine, kText, kNoSubdirectories},
    {6, kFollows, 2, kFullStopText, kLineEnd, kText, kNoSubdirectories},
    {6, kFollows, 2, "had", kSameLine, kText, kSomeSubdirectories},
    {6, kFollows, 10, {}, kSameLine, kSubdirectories, kSomeSubdirectories},
    {6, kFollows, 2, "subdirectories ", kSameLine, kText, kSomeSubdirectories},
    {6, kFollows, 2, "in his kingdom.  Some of the subdirectories", kLineEnd, kText, kSomeSubdirectories},
    {7, 3, 2, "were in the forests of his kingdom; the subdirectories were called", kLineEnd, kText, kSomeSubdirectories},
    {8, 3, 10, "HIDDEN SUBDIRECTORIES", kSameLine, kText, kSomeSubdirectories},
    {8, kFollows, 2, ".  But this king had ", kSameLine, kText, kNoHiddenSubdirectories},
    {8, kFollows, 10, kNoText, kSameLine, kText, kNoHiddenSubdirectories},
    {8, kFollows, 2, " villages in his forests.", kLineEnd, kText, kNoHiddenSubdirectories},
    {8, kFollows, 2, ".  The king had", kSameLine, kText, kSomeHiddenSubdirectories},
    {8, kFollows, 10, {}, kSameLine, kHiddenSubdirectories, kSomeHiddenSubdirectories},
    {8, kFollows, 2, "villages in his forests.", kLineEnd, kText, kSomeHiddenSubdirectories},
    {10, 8, 2, "The kingdom of ", kSameLine, kText, kAlways},
    {10, kFollows, 10, {}, kSameLine, kKingdomLetter, kAlways},
    {10, kFollows, 2, " was strangely divided. What we call ACRES, the king", kLineEnd, kText, kAlways},
    {11, 3, 2, "oddly enough, chose to call ", kSameLine, kText, kAlways},
    {11, kFollows, 10, "BYTES", kSameLine, kText, kAlways},
    {11, kFollows, 2, ".  He also grouped the bytes into ", kLineEnd, kText, kAlways},
    {12, 3, 2, "areas he called ", kSameLine, kText, kAlways},
    {12, kFollows, 10, "CLUSTERS", kSameLine, kText, kAlways},
    {12, kFollows, 2, kFullStopText, kSameLine, kText, kAlways},
    {12, kFollows, 2, " His surveyors discovered that the king owned", kLineEnd, kText, kAlways},
    {13, 3, 10, {}, kSameLine, kTotalBytes, kAlways},
    {13, kFollows, 2, " bytes of land in the kingdom.  According", kSameLine, kText, kAlways},
    {13, kFollows, 2, " to the kings'", kLineEnd, kText, kAlways},
    {14, 3, 2, "decree, the bytes were set up in groups of", kSameLine, kText, kAlways},
    {14, kFollows, 10, {}, kSameLine, kClusterBytes, kAlways},
    {14, kFollows, 2, " clusters.", kLineEnd, kText, kAlways},
    {16, 8, 2, "The king of ", kSameLine, kText, kAlways},
    {16, kFollows, 10, {}, kSameLine, kKingdomLetter, kAlways},
    {16, kFollows, 2, " took a census of the land, and found that", kSameLine, kText, kAlways},
    {16, kFollows, 10, {}, kSameLine, kFreeBytes, kAlways},
    {17, 3, 2, "bytes of land were still free for the files to occupy.", kLineEnd, kText, kAlways},
    {19, 8, 2, "So the king was satisfied, and they will all live happily ever ", kLineEnd, kText, kAlways},
    {20, 3, 2, "after (as long as his subjects don't 'unexpectedly' move out!).", kLineEnd, kText, kAlways},
    {21, 68, 26, "The End", kLineEnd, kText, kAlways},
};

// The frame's text area: rows 5 to 21, columns 3 to 78.
constexpr int16_t kWipeFirstRow = 5;
constexpr int16_t kWipeLastRow = 21;
constexpr int16_t kWipeColumn = 3;
constexpr int kWipeWidth = 76;
constexpr int16_t kTicksPerWipedRow = 3;

// A NumberText (32 characters at most) and its separating blank.
constexpr int kSpacedFigureLength = 33;

// From here on NumberText gives a figure with an exponent ("1.5D+16").
// GroupDigits goes by the length alone and would put commas into it.
constexpr double kFirstFigureWithExponent = 1e16;

int16_t RoomOf(PageFigure figure) {
  for (const FigurePlace& place : kFigurePlaces) {
    if (place.figure == figure) return place.room;
  }
  return 0;
}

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

void WriteSpacedFigure(Console& console, const NumberString& figure, bool line_end) {
  Text<kSpacedFigureLength> spaced;
  // Sized for a NumberString and its blank: neither append can fail.
  if (StartsWithDigit(figure.View())) (void)spaced.Append(' ');
  (void)spaced.Append(figure);
  WriteRowText(console, spaced, line_end);
}

void WriteRow(Console& console, const Row& row, const DriveContext& drive,
              const DiskCensus& census, const CapacityFigures& capacity) {
  switch (row.shows) {
    case kText: WriteRowText(console, row.text, row.line_end); return;
    case kKingdomLetter: WriteRowText(console, KingdomLetter(drive), row.line_end); return;
    case kSubdirectories:
      WriteRowCount(console, census.subdirectory_count, row.line_end);
      return;
    case kHiddenSubdirectories:
      WriteRowCount(console, census.hidden_subdirectory_count, row.line_end);
      return;
    case kTotalBytes:
      WriteRowText(console, FigureText(PageFigure::kTotalBytes, capacity.total_bytes), row.line_end);
      return;
    case kClusterBytes:
      WriteSpacedFigure(console, FigureText(PageFigure::kClusterBytes, capacity.cluster_bytes),
                        row.line_end);
      return;
    case kFreeBytes:
      WriteSpacedFigure(console, FigureText(PageFigure::kFreeBytes, capacity.free_bytes),
                        row.line_end);
      return;
  }
}

// No colour of its own: the blanks take the colour in force, the blinking
// marker's, as page one leaves it.
void WipePage(Console& console) {
  Text<kWipeWidth> blanks;
  (void)blanks.Fill(' ', kWipeWidth);  // the text's own width: cannot fail
  for (int16_t row = kWipeFirstRow; row <= kWipeLastRow; ++row) {
    console.MoveTo(row, kWipeColumn);
    console.WriteLine(blanks);
    WaitTicks(console, kTicksPerWipedRow);
  }
}

}  // namespace

NumberString FigureText(PageFigure figure, double bytes) {
  NumberString text = NumberText(bytes);
  NumberString grouped = text;
  GroupDigits(grouped);
  if (bytes < kFirstFigureWithExponent && grouped.Length() <= RoomOf(figure)) return grouped;
  text.DropFirst();
  return text;
}

void TellPageTwo(Console& console, const DriveContext& drive, const DiskCensus& census,
                 const CapacityFigures& capacity) {
  WipePage(console);
  WriteRows(
      console, kPageTwo, [&census](When when) { return Holds(when, census); },
      [&](const Row& row) { WriteRow(console, row, drive, census, capacity); });
}

}  // namespace vq
