// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The census walk. Each entry's attribute is asked for by name (function
 * 43h) although the find record holds one: the two differ where DOS's own
 * answers do, and the counts go by the query's. A name that a directory
 * holds twice (a damaged or hand-made FAT directory) is answered with the
 * first entry's attribute for both; a name that the query refuses (a '?'
 * or '*' in a damaged entry) leaves the word at 0, so the entry counts as
 * a plain file where the record would count it by its own bits. The
 * volume label is no difference: the search's mask, 16h, has no label
 * bit, so the search never finds the label. */
#include "survey/census_walk.h"

#include "pc/find_record.h"

namespace vq {
namespace {

// Every entry of the current directory; the NUL is the one DOS needs.
constexpr TextView kCensusPattern{"*.*\0", 4};
// Plain files only.
constexpr uint16_t kPlainFilesMask = 0x00;
// Plain, hidden and system files and directories.
constexpr uint16_t kAllEntriesMask = pc::kHidden | pc::kSystem | pc::kDirectory;
static_assert(kAllEntriesMask == 0x16);
// Twelve blanks that FoundName overwrites, and room for the NUL.
constexpr int kNameBlanks = 12;

// The names of a directory's own entries, cut or not to the found length.
constexpr TextView kSelfAndParentNames[] = {".", ". ", "..", ".. "};

bool IsOwnEntry(TextView name) {
  // Of the names a search gives only these two begin with a dot: every
  // other entry is told at its first character.
  if (name.empty() || name[0] != '.') return false;
  for (TextView own_name : kSelfAndParentNames) {
    if (name == own_name) return true;
  }
  return false;
}

bool Passes(const EntryTest& test, bool own_entry, uint16_t attribute) {
  if (test.own_entry) return own_entry;
  return (attribute & test.required) == test.required && (attribute & ~test.allowed) == 0;
}

}  // namespace

void WalkCensus(DosRoutines& routines, std::span<const CensusCounter> counters) {
  const Text<kCensusPattern.size()> pattern(kCensusPattern);
  Text<kNameBlanks + 1> name;

  // A directory without a single plain file ends the census here.
  if (FindFirst(routines, pattern, kPlainFilesMask) != 0) return;

  for (int16_t result = FindFirst(routines, pattern, kAllEntriesMask); result == 0;
       result = FindNext(routines)) {
    // The name text holds the blanks and the NUL: neither can fail.
    (void)name.Fill(' ', kNameBlanks);
    name.Truncate(FoundName(routines, name));
    bool own_entry = IsOwnEntry(name);
    (void)name.Append('\0');
    uint16_t attribute = GetAttributes(routines, name);
    for (const CensusCounter& counter : counters) {
      if (Passes(counter.test, own_entry, attribute)) counter.count += counter.step;
    }
  }
}

}  // namespace vq
