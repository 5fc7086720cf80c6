// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The rules by which the directory search lets an entry through: its
// attribute mask and its name pattern, the kernel's, the same for every
// volume.
#pragma once

#include <cstdint>

#include "host/volumes/dos_attributes.h"
#include "host/volumes/dos_names.h"

namespace host {

// As DOS's search applies a mask: entries with only read-only and archive
// bits always pass; hidden, system and directory entries only when the mask
// asks for them; the volume label only when the mask holds 08h, and a mask
// of exactly 08h finds nothing else.
constexpr bool MaskAdmits(uint8_t mask, uint8_t attributes) {
  if (mask == kVolumeLabel) return (attributes & kVolumeLabel) != 0;
  if (attributes & kVolumeLabel) return (mask & kVolumeLabel) != 0;
  constexpr uint8_t kAskedFor = kHidden | kSystem | kDirectory;
  return (attributes & kAskedFor & ~mask) == 0;
}

// A search's name pattern in its FCB form, read once for a whole call
// rather than for every entry it looks at: "*.*" (eleven '?') lets every
// name through without comparing it.
class NamePattern {
 public:
  explicit NamePattern(const Fcb& pattern) : pattern_(pattern), every_name_(IsEveryName(pattern)) {}

  bool Admits(const Fcb& name) const { return every_name_ || FcbMatches(pattern_, name); }

 private:
  // A byte at a time: the pattern has just been read out of the search
  // state, and a wide read of bytes written one by one waits for them.
  static bool IsEveryName(const Fcb& pattern) {
    for (uint8_t byte : pattern) {
      if (byte != '?') return false;
    }
    return true;
  }

  const Fcb& pattern_;
  bool every_name_;
};

}  // namespace host
