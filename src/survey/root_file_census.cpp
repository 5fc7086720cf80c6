// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The file census. Each entry's attribute comes from a query by name, not
 * from the search record, and picks the counters by its exact value. */
#include "survey/root_file_census.h"

#include "survey/census_search.h"

namespace vq {
namespace {

struct FileCounters {
  uint16_t attribute;
  bool read_only;
  bool hidden;
  bool system;
};

// Read-only, hidden and system files, with or without the archive bit.
// Any other value (a directory, a label, a plain file) raises none.
constexpr FileCounters kFileCounters[] = {
    {0x01, true, false, false},
    {0x02, false, true, false},
    {0x03, true, true, false},
    {0x04, false, false, true},
    {0x05, true, false, true},
    {0x06, false, true, true},
    {0x07, true, true, true},
    {0x21, true, false, false},
    {0x22, false, true, false},
    {0x23, true, true, false},
    {0x24, false, false, true},
    {0x25, true, false, true},
    {0x26, false, true, true},
    {0x27, true, true, true},
};

const FileCounters* CountersFor(uint16_t attribute) {
  for (const FileCounters& row : kFileCounters) {
    if (row.attribute == attribute) return &row;
  }
  return nullptr;
}

}  // namespace

void CountRootFiles(DosRoutines& routines, int32_t& root_entry_count, int32_t& hidden_file_count,
                    int32_t& system_file_count, int32_t& read_only_file_count) {
  Text<kCensusPattern.size()> pattern;
  pattern.Assign(kCensusPattern);
  uint16_t mask = kPlainFilesMask;
  int16_t result = 0;
  CensusNameText name;
  int16_t name_length = 0;
  uint16_t attribute = 0;

  // A directory without a single plain file ends the census here.
  FindFirst(routines, pattern, mask, result);
  if (result != 0) return;

  result = 0;
  mask = kAllEntriesMask;
  FindFirst(routines, pattern, mask, result);
  while (result == 0) {
    name.Fill(' ', kNameBlanks);
    FoundName(routines, name, name_length);
    name.Truncate(name_length);
    name.Append('\0');
    GetAttributes(routines, name, attribute);
    if (const FileCounters* counters = CountersFor(attribute)) {
      if (counters->read_only) ++read_only_file_count;
      if (counters->hidden) ++hidden_file_count;
      if (counters->system) ++system_file_count;
    }
    ++root_entry_count;
    FindNext(routines, result);
  }
}

}  // namespace vq
