// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The DOS routines. The search routines swap the program's transfer area
 * in around each search service and the caller's back afterwards, so that
 * between calls the search state lives only in the private area and the
 * caller's transfer area is never disturbed. */
#include "dos/dos_services.h"

namespace vq {
namespace {

constexpr uint8_t kDriveCodeMask = 0x1F;
constexpr int kShortestNameText = 12;
// The name field without its NUL.
constexpr int kLongestFoundName = pc::FindRecord::kNameSize - 1;

// The drive code of a text's first character: 1 for A or a, 0 for the
// current drive.
uint8_t DriveCode(const TextBuffer& text) {
  return static_cast<uint8_t>(static_cast<uint8_t>(text[0]) & kDriveCodeMask);
}

// Field of a packed word: the bits from low to low + count - 1.
uint16_t Bits(uint16_t word, int low, int count) {
  return static_cast<uint16_t>((word >> low) & ((1u << count) - 1u));
}

// What a search service does, run with the private area as transfer area.
enum class SearchStep : uint8_t { kFirst, kNext };

int16_t RunSearch(DosRoutines& routines, SearchStep step, const TextBuffer* pattern,
                  uint16_t mask) {
  uint8_t* callers_area = routines.dos.GetTransferArea();
  routines.dos.SetTransferArea(routines.area.Address());
  int16_t outcome = -1;
  if (step == SearchStep::kNext) {
    outcome = static_cast<int16_t>(routines.dos.FindNext());
  } else if (!pattern->Empty()) {
    outcome = static_cast<int16_t>(routines.dos.FindFirst(pattern->Data(), mask));
  }
  routines.dos.SetTransferArea(callers_area);
  return outcome;
}

}  // namespace

char CurrentDriveLetter(DosRoutines& routines) {
  return static_cast<char>('A' + routines.dos.CurrentDrive());
}

void SelectDrive(DosRoutines& routines, const TextBuffer& text) {
  if (text.Empty()) return;
  // Drive code 0 becomes FFh, which names no drive; DOS ignores it.
  routines.dos.SelectDisk(static_cast<uint8_t>(DriveCode(text) - 1));
}

int16_t GetCurrentDirectory(DosRoutines& routines, TextBuffer& text) {
  routines.dos.GetCurrentDirectory(0, text.Data(), text.Length());
  int16_t count = 0;
  while (count < text.Length() && text[count] != '\0') ++count;
  return count;
}

pc::DiskFree GetFreeSpace(DosRoutines& routines, const TextBuffer& drive) {
  return routines.dos.GetDiskFree(drive.Empty() ? 0 : DriveCode(drive));
}

int16_t FindFirst(DosRoutines& routines, const TextBuffer& pattern, uint16_t mask) {
  return RunSearch(routines, SearchStep::kFirst, &pattern, mask);
}

int16_t FindNext(DosRoutines& routines) {
  return RunSearch(routines, SearchStep::kNext, nullptr, 0);
}

int16_t FoundName(DosRoutines& routines, TextBuffer& text) {
  if (text.Length() < kShortestNameText) return -1;
  // Both ends held in hand: a character written through the text could
  // otherwise be any byte, the area's address too, and be read again.
  const uint8_t* name = routines.area.Record().Name();
  char* out = text.Data();
  int16_t copied = 0;
  while (copied < kLongestFoundName && name[copied] != 0) {
    out[copied] = static_cast<char>(name[copied]);
    ++copied;
  }
  return copied;
}

uint16_t GetAttributes(DosRoutines& routines, const TextBuffer& name) {
  // A failed query leaves the word at 0: the entry then counts as a plain file.
  uint16_t word = 0;
  // The error is not reported: the word says all the census needs.
  (void)routines.dos.GetAttributes(name.Data(), word);
  return word;
}

uint16_t SetAttributes(DosRoutines& routines, const TextBuffer& name, uint16_t attributes) {
  return routines.dos.SetAttributes(name.Data(), attributes);
}

uint16_t FoundAttribute(DosRoutines& routines) { return routines.area.Record().Attribute(); }

FoundFileSize FoundSize(DosRoutines& routines) {
  return {routines.area.Record().SizeLowWord(), routines.area.Record().SizeHighWord()};
}

FoundFileTime FoundTime(DosRoutines& routines) {
  uint16_t packed = routines.area.Record().Time();
  return {Bits(packed, 11, 5), Bits(packed, 5, 6), static_cast<uint16_t>(Bits(packed, 0, 5) * 2)};
}

FoundFileDate FoundDate(DosRoutines& routines) {
  uint16_t packed = routines.area.Record().Date();
  return {Bits(packed, 5, 4), Bits(packed, 0, 5), static_cast<uint16_t>(Bits(packed, 9, 7) + 1980)};
}

}  // namespace vq
