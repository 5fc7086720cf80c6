// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The subdirectory census. An entry named "." or ".." is taken off before
 * its attribute puts it back on, so outside the root, where DOS lists
 * those two, they leave the count as it was. */
#include "survey/root_subdirectory_census.h"

#include "survey/census_search.h"

namespace vq {
namespace {

struct DirectoryCounters {
  uint16_t attribute;
  bool hidden;
};

// Directories, read-only, hidden, system or archived in any mix; a label
// bit or a value without the directory bit raises neither counter.
constexpr DirectoryCounters kDirectoryCounters[] = {
    {0x10, false}, {0x11, false}, {0x14, false}, {0x15, false},
    {0x12, true},  {0x13, true},  {0x16, true},  {0x17, true},
    {0x30, false}, {0x31, false}, {0x34, false}, {0x35, false},
    {0x32, true},  {0x33, true},  {0x36, true},  {0x37, true},
};

// The names of a directory's own entries, cut or not to the found length.
constexpr TextView kSelfAndParentNames[] = {".", ". ", "..", ".. "};

const DirectoryCounters* CountersFor(uint16_t attribute) {
  for (const DirectoryCounters& row : kDirectoryCounters) {
    if (row.attribute == attribute) return &row;
  }
  return nullptr;
}

}  // namespace

void CountRootSubdirectories(DosRoutines& routines, int32_t& subdirectory_count,
                             int32_t& hidden_subdirectory_count) {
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
    for (TextView own_name : kSelfAndParentNames) {
      if (name.View() == own_name) --subdirectory_count;
    }
    name.Append('\0');
    GetAttributes(routines, name, attribute);
    if (const DirectoryCounters* counters = CountersFor(attribute)) {
      ++subdirectory_count;
      if (counters->hidden) ++hidden_subdirectory_count;
    }
    FindNext(routines, result);
  }
}

}  // namespace vq
