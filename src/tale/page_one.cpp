// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Page one as one table, top to bottom. A row whose condition does not
 * hold is skipped; the wordings for none and for a number of the system,
 * read-only and hidden files stand one after the other. */
#include "tale/page_one.h"

#include <cstdint>

#include "tale/screen_rows.h"
#include "tale/tale_texts.h"

namespace vq {
namespace {

enum class Shows : uint8_t {
  kText,
  kKingdomLetter,
  kRootEntries,
  kSystemFiles,
  kReadOnlyFiles,
  kHiddenFiles,
};

enum class When : uint8_t {
  kAlways,
  kNoSystemFiles,
  kSomeSystemFiles,
  kNoReadOnlyFiles,
  kSomeReadOnlyFiles,
  kNoHiddenFiles,
  kSomeHiddenFiles,
};

using Row = ScreenRow<Shows, When>;

using enum Shows;
using enum When;

constexpr Row kPageOne[] = {
    {6, 8, 2, "Once upon a time, there was a King, this king ruled a kingdom", kLineEnd, kText, kAlways},
    {7, 3, 2, "called ", kSameLine, kText, kAlways},
    {7, kFollows, 10, {}, kSameLine, kKingdomLetter, kAlways},
    {7, kFollows, 2, ".  ", kSameLine, kText, kAlways},
    {7, kFollows, 2, "In this Kingdom, his subjects, called ", kSameLine, kText, kAlways},
    {7, kFollows, 10, kFilesText, kSameLine, kText, kAlways},
    {7, kFollows, 2, ", numbered", kSameLine, kText, kAlways},
    {7, kFollows, 10, {}, kSameLine, kRootEntries, kAlways},
    {7, kFollows, 2, kFullStopText, kLineEnd, kText, kAlways},
    {9, 8, 2, "Sometimes, the king would put subjects in charge of certain jobs", kLineEnd, kText, kAlways},
    {10, 3, 2, "in his kingdom.  These subjects were called ", kSameLine, kText, kAlways},
    {10, kFollows, 10, "SYSTEM FILES", kSameLine, kText, kAlways},
    {10, kFollows, 2, ".  In the kingdom", kLineEnd, kText, kAlways},
    {11, 3, 2, "of ", kSameLine, kText, kAlways},
    {11, kFollows, 10, {}, kSameLine, kKingdomLetter, kAlways},
    {11, kFollows, 2, ", there were", kSameLine, kText, kAlways},
    {11, kFollows, 10, " no ", kSameLine, kText, kNoSystemFiles},
    {11, kFollows, 10, {}, kSameLine, kSystemFiles, kSomeSystemFiles},
    {11, kFollows, 2, "system files.", kLineEnd, kText, kAlways},
    {13, 8, 2, "Some of his subjects were sent as observers, and the king was", kLineEnd, kText, kAlways},
    {14, 3, 2, "the only one who could order them out of their territory. These subjects", kSameLine, kText, kAlways},
    {15, 3, 2, kWereCalledText, kSameLine, kText, kAlways},
    {15, kFollows, 10, "READ-ONLY FILES", kSameLine, kText, kAlways},
    {15, kFollows, 2, ".  This particular king ", kSameLine, kText, kAlways},
    {15, kFollows, 10, "did not choose to send", kSameLine, kText, kNoReadOnlyFiles},
    {15, kFollows, 2, "sent out", kSameLine, kText, kSomeReadOnlyFiles},
    {15, kFollows, 10, {}, kSameLine, kReadOnlyFiles, kSomeReadOnlyFiles},
    {16, 3, 2, "read-only files.", kLineEnd, kText, kAlways},
    {18, 8, 2, "Some of the king's subjects were meant to mingle with the others,", kLineEnd, kText, kAlways},
    {19, 3, 2, "but he didn't want them to be noticed.  In this case, he sent", kSameLine, kText, kAlways},
    {19, kFollows, 10, " HIDDEN", kLineEnd, kText, kAlways},
    {20, 3, 10, kFilesText, kSameLine, kText, kAlways},
    {20, kFollows, 2, kFullStopText, kSameLine, kText, kAlways},
    {20, kFollows, 2, "  But the king trusted his subjects in ", kSameLine, kText, kNoHiddenFiles},
    {20, kFollows, 10, {}, kSameLine, kKingdomLetter, kNoHiddenFiles},
    {20, kFollows, 2, ", so there were ", kSameLine, kText, kNoHiddenFiles},
    {20, kFollows, 10, kNoText, kLineEnd, kText, kNoHiddenFiles},
    {21, 3, 2, "hidden files placed among his subjects.", kLineEnd, kText, kNoHiddenFiles},
    {20, kFollows, 2, "  This king sent", kSameLine, kText, kSomeHiddenFiles},
    {20, kFollows, 10, {}, kSameLine, kHiddenFiles, kSomeHiddenFiles},
    {20, kFollows, 2, "hidden files out into ", kSameLine, kText, kSomeHiddenFiles},
    {20, kFollows, 10, {}, kSameLine, kKingdomLetter, kSomeHiddenFiles},
    {20, kFollows, 10, kFullStopText, kLineEnd, kText, kSomeHiddenFiles},
    {21, 71, 26, "Page 1", kLineEnd, kText, kAlways},
};

bool Holds(When when, const DiskCensus& census) {
  switch (when) {
    case kAlways: return true;
    case kNoSystemFiles: return census.system_file_count == 0;
    case kSomeSystemFiles: return census.system_file_count != 0;
    case kNoReadOnlyFiles: return census.read_only_file_count == 0;
    case kSomeReadOnlyFiles: return census.read_only_file_count != 0;
    case kNoHiddenFiles: return census.hidden_file_count == 0;
    case kSomeHiddenFiles: return census.hidden_file_count != 0;
  }
  return false;
}

void WriteRow(Console& console, const Row& row, const DriveContext& drive, const DiskCensus& census) {
  switch (row.shows) {
    case kText: WriteRowText(console, row.text, row.line_end); return;
    case kKingdomLetter: WriteRowText(console, KingdomLetter(drive), row.line_end); return;
    case kRootEntries: WriteRowCount(console, census.root_entry_count, row.line_end); return;
    case kSystemFiles: WriteRowCount(console, census.system_file_count, row.line_end); return;
    case kReadOnlyFiles: WriteRowCount(console, census.read_only_file_count, row.line_end); return;
    case kHiddenFiles: WriteRowCount(console, census.hidden_file_count, row.line_end); return;
  }
}

}  // namespace

void TellPageOne(Console& console, const DriveContext& drive, const DiskCensus& census) {
  WriteRows(
      console, kPageOne, [&census](When when) { return Holds(when, census); },
      [&](const Row& row) { WriteRow(console, row, drive, census); });
}

}  // namespace vq
