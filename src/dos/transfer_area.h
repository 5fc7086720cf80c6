// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's own disk transfer area for the directory search. DOS keeps
 * the state of a search in the transfer area and writes the entry it finds
 * there, so the search runs in an area of the program's rather than in
 * whatever area the caller had set. The layout is DOS's find record. */
#pragma once

#include <array>
#include <cstdint>

namespace vq {

// Offsets and sizes of the find record, as DOS lays it out.
inline constexpr int kSearchStateOffset = 0;
inline constexpr int kSearchStateSize = 21;
inline constexpr int kFoundAttributeOffset = 21;
// Packed: bits 15-11 hour, 10-5 minute, 4-0 seconds / 2.
inline constexpr int kFoundTimeOffset = 22;
// Packed: bits 15-9 year - 1980, 8-5 month, 4-0 day.
inline constexpr int kFoundDateOffset = 24;
// Low word first.
inline constexpr int kFoundSizeOffset = 26;
// Name, a dot and extension when there is one, then a NUL: 8 + 1 + 3 + 1.
inline constexpr int kFoundNameOffset = 30;
inline constexpr int kFoundNameSize = 13;
inline constexpr int kTransferAreaSize = kFoundNameOffset + kFoundNameSize;

static_assert(kTransferAreaSize == 43);

struct PrivateTransferArea {
  // All zero before the first search.
  std::array<uint8_t, kTransferAreaSize> bytes{};

  uint8_t* Address() { return bytes.data(); }
  // The little-endian word at an offset of the record.
  uint16_t Word(int offset) const {
    return static_cast<uint16_t>(bytes[static_cast<unsigned>(offset)] |
                                 bytes[static_cast<unsigned>(offset) + 1] << 8);
  }
};

}  // namespace vq
