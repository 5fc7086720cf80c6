// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The kernel's side of the find record (pc/find_record.h): the entry it
// writes after the search state, and what it keeps in the 21 bytes of
// that state, from which FindNext continues. The state names the drive,
// the cached listing, where to go on, the mask and the pattern (and
// whether that admits every name), so that a search lives entirely in the
// caller's area.
#pragma once

#include <cstdint>

#include "host/volumes/dos_entry.h"
#include "host/volumes/dos_names.h"

namespace host {

struct SearchState {
  uint8_t drive = 0;         // 1 = A:
  uint32_t listing = 0;      // the cached listing; 0 names none
  uint32_t next = 0;         // the entry to look at next
  uint8_t mask = 0;
  Fcb pattern{};
  bool every_name = false;   // the pattern admits every name
};

void WriteSearchState(const SearchState& state, uint8_t* area);
SearchState ReadSearchState(const uint8_t* area);
// Where the search goes on, the one part of the state that a step of it
// changes.
void WriteSearchNext(uint32_t next, uint8_t* area);

// The entry's attribute, time, date, size and NUL-ended name into the
// record, in DOS's layout.
void WriteFoundEntry(const DirEntry& entry, uint8_t* area);

}  // namespace host
