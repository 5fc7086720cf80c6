// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The find record DOS writes in the transfer area: the 21-byte search
// state that FindNext continues from, then the entry found. The kernel's
// state names the drive, the cached listing, where to go on, the mask and
// the pattern, so that a search lives entirely in the caller's area.
#pragma once

#include <cstdint>

#include "host/dos_entry.h"
#include "host/dos_names.h"

namespace host {

inline constexpr int kSearchStateBytes = 21;
inline constexpr int kFindRecordBytes = 43;

struct SearchState {
  uint8_t drive = 0;         // 1 = A:
  uint32_t listing = 0;      // the cached listing; 0 names none
  uint32_t next = 0;         // the entry to look at next
  uint8_t mask = 0;
  Fcb pattern{};
};

void WriteSearchState(const SearchState& state, uint8_t* area);
SearchState ReadSearchState(const uint8_t* area);

// Attribute at 21, packed time at 22, date at 24, size at 26 (low word
// first), the NUL-ended name at 30 with the rest of its 13 bytes zero.
void WriteFoundEntry(const DirEntry& entry, uint8_t* area);

}  // namespace host
