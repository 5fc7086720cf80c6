// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The kernel's search state in its 21 bytes, and the found entry written
// through the record's view.
#include "host/kernel/find_record.h"

#include <algorithm>
#include <cstring>

#include "pc/find_record.h"

namespace host {
namespace {

// Where the kernel keeps each part of its state, from the record's start.
constexpr int kDriveAt = pc::FindRecord::kSearchStateAt;
constexpr int kListingAt = kDriveAt + 1;
constexpr int kNextAt = kListingAt + 4;
constexpr int kMaskAt = kNextAt + 4;
constexpr int kPatternAt = kMaskAt + 1;
static_assert(kPatternAt + 11 == pc::FindRecord::kSearchStateAt + pc::FindRecord::kSearchStateSize);
// The drive's byte holds its number (1 to 26) in the low bits and, in the
// top one, whether the pattern admits every name.
constexpr uint8_t kEveryNameBit = 0x80;

void PutWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLong(uint8_t* at, uint32_t value) {
  PutWord(at, static_cast<uint16_t>(value));
  PutWord(at + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t GetLong(const uint8_t* at) {
  return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

void WriteSearchState(const SearchState& state, uint8_t* area) {
  area[kDriveAt] = static_cast<uint8_t>(state.drive | (state.every_name ? kEveryNameBit : 0));
  PutLong(area + kListingAt, state.listing);
  PutLong(area + kNextAt, state.next);
  area[kMaskAt] = state.mask;
  std::copy(state.pattern.begin(), state.pattern.end(), area + kPatternAt);
}

void WriteSearchNext(uint32_t next, uint8_t* area) { PutLong(area + kNextAt, next); }

SearchState ReadSearchState(const uint8_t* area) {
  SearchState state;
  state.drive = area[kDriveAt] & static_cast<uint8_t>(~kEveryNameBit);
  state.every_name = (area[kDriveAt] & kEveryNameBit) != 0;
  state.listing = GetLong(area + kListingAt);
  state.next = GetLong(area + kNextAt);
  state.mask = area[kMaskAt];
  std::copy(area + kPatternAt, area + kPatternAt + 11, state.pattern.begin());
  return state;
}

void WriteFoundEntry(const DirEntry& entry, uint8_t* area) {
  pc::FindRecord record(area);
  record.SetAttribute(entry.attributes);
  record.SetTime(entry.time);
  record.SetDate(entry.date);
  record.SetSize(entry.size);
  // The name's text made in the field itself (twelve characters at most),
  // then NULs to the field's end.
  static_assert(ShortName::kCapacity + 1 == pc::FindRecord::kNameSize);
  char* field = reinterpret_cast<char*>(area + pc::FindRecord::kNameAt);
  for (size_t i = FcbText(entry.fcb, field); i < pc::FindRecord::kNameSize; ++i) field[i] = '\0';
}

}  // namespace host
