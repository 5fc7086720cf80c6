// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Page one as one table, top to bottom. A row whose condition does not
 * hold is skipped; the wordings for none and for a number of the system,
 * read-only and hidden files stand one after the other. */
#include "tale/page_one.h"

#include <cstdint>

#include "tale/page_writer.h"
#include "tale/tale_texts.h"

namespace vq {
namespace {

enum class Shows : uint8_t {
  kText,
  kTakeKingdomLetter,  // nothing written: the letter is set here, at its first use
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

using Piece = PagePiece<Shows, When>;

using enum Shows;
using enum When;

constexpr Piece kPageOne[] = {
    {6, 8, 2, kText, "Once upon a time, there was a King, this king ruled a kingdom", kLineEnd, kAlways},
    {7, 3, 2, kTakeKingdomLetter, {}, kSameLine, kAlways},
    {7, kFollows, 2, kText, "called ", kSameLine, kAlways},
    {7, kFollows, 10, kKingdomLetter, {}, kSameLine, kAlways},
    {7, kFollows, 2, kText, ".  ", kSameLine, kAlways},
    {7, kFollows, 2, kText, "In this Kingdom, his subjects, called ", kSameLine, kAlways},
    {7, kFollows, 10, kText, kFilesText, kSameLine, kAlways},
    {7, kFollows, 2, kText, ", numbered", kSameLine, kAlways},
    {7, kFollows, 10, kRootEntries, {}, kSameLine, kAlways},
    {7, kFollows, 2, kText, kFullStopText, kLineEnd, kAlways},
    {9, 8, 2, kText, "Sometimes, the king would put subjects in charge of certain jobs", kLineEnd, kAlways},
    {10, 3, 2, kText, "in his kingdom.  These subjects were called ", kSameLine, kAlways},
    {10, kFollows, 10, kText, "SYSTEM FILES", kSameLine, kAlways},
    {10, kFollows, 2, kText, ".  In the kingdom", kLineEnd, kAlways},
    {11, 3, 2, kText, "of ", kSameLine, kAlways},
    {11, kFollows, 10, kKingdomLetter, {}, kSameLine, kAlways},
    {11, kFollows, 2, kText, ", there were", kSameLine, kAlways},
    {11, kFollows, 10, kText, " no ", kSameLine, kNoSystemFiles},
    {11, kFollows, 10, kSystemFiles, {}, kSameLine, kSomeSystemFiles},
    {11, kFollows, 2, kText, "system files.", kLineEnd, kAlways},
    {13, 8, 2, kText, "Some of his subjects were sent as observers, and the king was", kLineEnd, kAlways},
    {14, 3, 2, kText, "the only one who could order them out of their territory. These subjects", kSameLine, kAlways},
    {15, 3, 2, kText, kWereCalledText, kSameLine, kAlways},
    {15, kFollows, 10, kText, "READ-ONLY FILES", kSameLine, kAlways},
    {15, kFollows, 2, kText, ".  This particular king ", kSameLine, kAlways},
    {15, kFollows, 10, kText, "did not choose to send", kSameLine, kNoReadOnlyFiles},
    {15, kFollows, 2, kText, "sent out", kSameLine, kSomeReadOnlyFiles},
    {15, kFollows, 10, kReadOnlyFiles, {}, kSameLine, kSomeReadOnlyFiles},
    {16, 3, 2, kText, "read-only files.", kLineEnd, kAlways},
    {18, 8, 2, kText, "Some of the king's subjects were meant to mingle with the others,", kLineEnd, kAlways},
    {19, 3, 2, kText, "but he didn't want them to be noticed.  In this case, he sent", kSameLine, kAlways},
    {19, kFollows, 10, kText, " HIDDEN", kLineEnd, kAlways},
    {20, 3, 10, kText, kFilesText, kSameLine, kAlways},
    {20, kFollows, 2, kText, kFullStopText, kSameLine, kAlways},
    {20, kFollows, 2, kText, "  But the king trusted his subjects in ", kSameLine, kNoHiddenFiles},
    {20, kFollows, 10, kKingdomLetter, {}, kSameLine, kNoHiddenFiles},
    {20, kFollows, 2, kText, ", so there were ", kSameLine, kNoHiddenFiles},
    {20, kFollows, 10, kText, kNoText, kLineEnd, kNoHiddenFiles},
    {21, 3, 2, kText, "hidden files placed among his subjects.", kLineEnd, kNoHiddenFiles},
    {20, kFollows, 2, kText, "  This king sent", kSameLine, kSomeHiddenFiles},
    {20, kFollows, 10, kHiddenFiles, {}, kSameLine, kSomeHiddenFiles},
    {20, kFollows, 2, kText, "hidden files out into ", kSameLine, kSomeHiddenFiles},
    {20, kFollows, 10, kKingdomLetter, {}, kSameLine, kSomeHiddenFiles},
    {20, kFollows, 10, kText, kFullStopText, kLineEnd, kSomeHiddenFiles},
    {21, 71, 26, kText, "Page 1", kLineEnd, kAlways},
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

// The first character of the active-drive text.
void TakeKingdomLetter(DriveContext& drive) {
  const TextBuffer& active = drive.active_drive;
  drive.kingdom_letter.Assign(TextView(active.Data(), active.Empty() ? 0u : 1u));
}

void WritePiece(Console& console, const Piece& piece, DriveContext& drive,
                const DiskCensus& census) {
  switch (piece.shows) {
    case kText: WritePieceText(console, piece.text, piece.line_end); return;
    case kTakeKingdomLetter: TakeKingdomLetter(drive); return;
    case kKingdomLetter: WritePieceText(console, drive.kingdom_letter, piece.line_end); return;
    case kRootEntries: WritePieceCount(console, census.root_entry_count, piece.line_end); return;
    case kSystemFiles: WritePieceCount(console, census.system_file_count, piece.line_end); return;
    case kReadOnlyFiles: WritePieceCount(console, census.read_only_file_count, piece.line_end); return;
    case kHiddenFiles: WritePieceCount(console, census.hidden_file_count, piece.line_end); return;
  }
}

}  // namespace

void TellPageOne(Console& console, DriveContext& drive, const DiskCensus& census) {
  for (const Piece& piece : kPageOne) {
    if (!Holds(piece.when, census)) continue;
    PlacePiece(console, piece.row, piece.column, piece.colour);
    WritePiece(console, piece, drive, census);
  }
}

}  // namespace vq
