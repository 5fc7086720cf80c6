// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The walk that both censuses of the current directory make: every entry
 * the directory search finds, with its name and its attribute word, held
 * against a census's table of counters, each saying which entries raise
 * (or take off) which count. */
#pragma once

#include <cstdint>
#include <span>

#include "dos/dos_services.h"

namespace vq {

// Which entries a counter counts: those whose attribute word holds every
// bit of required and none outside allowed; or, with own_entry, the
// directory's own "." and "..", whatever their attribute.
struct EntryTest {
  uint16_t required;
  uint16_t allowed;
  bool own_entry = false;
};

struct CensusCounter {
  int32_t& count;
  EntryTest test;
  // 1; -1 takes an entry off.
  int8_t step = 1;
};

// The search is made first for plain files only; when that finds none the
// walk ends at once and the counts keep their values (the census's zeros). Otherwise every
// entry of the directory is held against every counter, in table order.
void WalkCensus(DosRoutines& routines, std::span<const CensusCounter> counters);

}  // namespace vq
