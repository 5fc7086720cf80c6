// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The file census as a table of counters for the census walk. A file here
 * is an attribute word with no bit besides read-only, hidden, system and
 * archive: a directory, a label bit or a bit DOS does not define raises
 * none of the three file counters. Every entry, "." and ".." too, is a
 * root entry. */
#include "survey/root_file_census.h"

#include "pc/find_record.h"
#include "survey/census_walk.h"

namespace vq {
namespace {

constexpr uint16_t kFileBits = pc::kReadOnly | pc::kHidden | pc::kSystem | pc::kArchive;
static_assert(kFileBits == 0x27);

constexpr EntryTest kEveryEntry{0, 0xFFFF};
constexpr EntryTest kReadOnlyFile{pc::kReadOnly, kFileBits};
constexpr EntryTest kHiddenFile{pc::kHidden, kFileBits};
constexpr EntryTest kSystemFile{pc::kSystem, kFileBits};

}  // namespace

FileCensus CountRootFiles(DosRoutines& routines) {
  FileCensus census;
  const CensusCounter counters[] = {
      {census.read_only_file_count, kReadOnlyFile},
      {census.hidden_file_count, kHiddenFile},
      {census.system_file_count, kSystemFile},
      {census.root_entry_count, kEveryEntry},
  };
  WalkCensus(routines, counters);
  return census;
}

}  // namespace vq
