// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/find_record.h"

#include <algorithm>

namespace host {
namespace {

constexpr int kDriveAt = 0;
constexpr int kListingAt = 1;
constexpr int kNextAt = 5;
constexpr int kMaskAt = 9;
constexpr int kPatternAt = 10;
static_assert(kPatternAt + 11 == kSearchStateBytes);

constexpr int kAttributeAt = 21;
constexpr int kTimeAt = 22;
constexpr int kDateAt = 24;
constexpr int kSizeAt = 26;
constexpr int kNameAt = 30;
constexpr int kNameBytes = 13;
static_assert(kNameAt + kNameBytes == kFindRecordBytes);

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
  area[kDriveAt] = state.drive;
  PutLong(area + kListingAt, state.listing);
  PutLong(area + kNextAt, state.next);
  area[kMaskAt] = state.mask;
  std::copy(state.pattern.begin(), state.pattern.end(), area + kPatternAt);
}

SearchState ReadSearchState(const uint8_t* area) {
  SearchState state;
  state.drive = area[kDriveAt];
  state.listing = GetLong(area + kListingAt);
  state.next = GetLong(area + kNextAt);
  state.mask = area[kMaskAt];
  std::copy(area + kPatternAt, area + kPatternAt + 11, state.pattern.begin());
  return state;
}

void WriteFoundEntry(const DirEntry& entry, uint8_t* area) {
  area[kAttributeAt] = entry.attributes;
  PutWord(area + kTimeAt, entry.time);
  PutWord(area + kDateAt, entry.date);
  PutLong(area + kSizeAt, entry.size);
  uint8_t* name = area + kNameAt;
  std::fill(name, name + kNameBytes, uint8_t{0});
  size_t length = std::min<size_t>(entry.name.size(), kNameBytes - 1);
  std::copy(entry.name.begin(), entry.name.begin() + static_cast<long>(length), name);
}

}  // namespace host
