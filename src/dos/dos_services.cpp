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

void RunSearch(DosRoutines& routines, SearchStep step, const TextBuffer* pattern,
               const uint16_t* mask, int16_t& result) {
  uint8_t* callers_area = routines.dos.GetTransferArea();
  routines.dos.SetTransferArea(routines.area.Address());
  int16_t outcome = -1;
  if (step == SearchStep::kNext) {
    outcome = static_cast<int16_t>(routines.dos.FindNext());
  } else if (!pattern->Empty()) {
    outcome = static_cast<int16_t>(routines.dos.FindFirst(pattern->Data(), *mask));
  }
  result = outcome;
  routines.dos.SetTransferArea(callers_area);
}

}  // namespace

void GetDriveLetter(DosRoutines& routines, TextBuffer& text) {
  if (text.Empty()) return;
  text[0] = static_cast<char>('A' + routines.dos.CurrentDrive());
}

void SelectDrive(DosRoutines& routines, const TextBuffer& text) {
  if (text.Empty()) return;
  // Drive code 0 becomes FFh, which names no drive; DOS ignores it.
  routines.dos.SelectDisk(static_cast<uint8_t>(DriveCode(text) - 1));
}

void GetCurrentDirectory(DosRoutines& routines, TextBuffer& text, int16_t& length) {
  routines.dos.GetCurrentDirectory(0, text.Data(), text.Length());
  int16_t count = 0;
  while (count < text.Length() && text[count] != '\0') ++count;
  length = count;
}

void GetFreeSpace(DosRoutines& routines, const TextBuffer& drive, uint64_t& free_clusters,
                  uint64_t& total_clusters, uint64_t& bytes_per_sector,
                  uint64_t& sectors_per_cluster) {
  uint8_t code = drive.Empty() ? 0 : DriveCode(drive);
  pc::DiskFree free = routines.dos.GetDiskFree(code);
  free_clusters = free.free_clusters;
  total_clusters = free.total_clusters;
  bytes_per_sector = free.bytes_per_sector;
  sectors_per_cluster = free.sectors_per_cluster;
}

void FindFirst(DosRoutines& routines, const TextBuffer& pattern, const uint16_t& mask,
               int16_t& result) {
  RunSearch(routines, SearchStep::kFirst, &pattern, &mask, result);
}

void FindNext(DosRoutines& routines, int16_t& result) {
  RunSearch(routines, SearchStep::kNext, nullptr, nullptr, result);
}

void FoundName(DosRoutines& routines, TextBuffer& text, int16_t& count) {
  if (text.Length() < kShortestNameText) {
    count = -1;
    return;
  }
  int16_t copied = 0;
  while (copied < kLongestFoundName) {
    uint8_t c = routines.area.Record().Name()[copied];
    if (c == 0) break;
    text[copied] = static_cast<char>(c);
    ++copied;
  }
  count = copied;
}

void GetAttributes(DosRoutines& routines, const TextBuffer& name, uint16_t& attributes) {
  // A failed query leaves the word at 0: the entry then counts as a plain file.
  uint16_t word = 0;
  routines.dos.GetAttributes(name.Data(), word);
  attributes = word;
}

void SetAttributes(DosRoutines& routines, const TextBuffer& name, const uint16_t& attributes) {
  routines.dos.SetAttributes(name.Data(), attributes);
}

void FoundAttribute(DosRoutines& routines, uint16_t& attribute) {
  attribute = routines.area.Record().Attribute();
}

void FoundSize(DosRoutines& routines, uint16_t& low_word, uint16_t& high_word) {
  low_word = routines.area.Record().SizeLowWord();
  high_word = routines.area.Record().SizeHighWord();
}

void FoundTime(DosRoutines& routines, uint16_t& hour, uint16_t& minute, uint16_t& second) {
  uint16_t packed = routines.area.Record().Time();
  hour = Bits(packed, 11, 5);
  minute = Bits(packed, 5, 6);
  second = static_cast<uint16_t>(Bits(packed, 0, 5) * 2);
}

void FoundDate(DosRoutines& routines, uint16_t& month, uint16_t& day, uint16_t& year) {
  uint16_t packed = routines.area.Record().Date();
  month = Bits(packed, 5, 4);
  day = Bits(packed, 0, 5);
  year = static_cast<uint16_t>(Bits(packed, 9, 7) + 1980);
}

}  // namespace vq
