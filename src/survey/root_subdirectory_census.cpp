// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The subdirectory census as a table of counters for the census walk. A
 * directory here is an attribute word with the directory bit and no bit
 * besides it, read-only, hidden, system and archive; a label bit keeps an
 * entry out. An entry named "." or ".." is taken off as well as counted by
 * its attribute, so outside the root, where DOS lists those two, they
 * leave the count as it was. */
#include "survey/root_subdirectory_census.h"

#include "pc/find_record.h"
#include "survey/census_walk.h"

namespace vq {
namespace {

constexpr uint16_t kDirectoryBits =
    pc::kReadOnly | pc::kHidden | pc::kSystem | pc::kDirectory | pc::kArchive;
static_assert(kDirectoryBits == 0x37);

constexpr EntryTest kOwnEntry{0, 0, true};
constexpr EntryTest kSubdirectory{pc::kDirectory, kDirectoryBits};
constexpr EntryTest kHiddenSubdirectory{pc::kDirectory | pc::kHidden, kDirectoryBits};
constexpr int8_t kTakeOff = -1;

}  // namespace

SubdirectoryCensus CountRootSubdirectories(DosRoutines& routines) {
  SubdirectoryCensus census;
  const CensusCounter counters[] = {
      {census.subdirectory_count, kOwnEntry, kTakeOff},
      {census.subdirectory_count, kSubdirectory},
      {census.hidden_subdirectory_count, kHiddenSubdirectory},
  };
  WalkCensus(routines, counters);
  return census;
}

}  // namespace vq
