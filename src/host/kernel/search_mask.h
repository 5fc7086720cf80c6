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

// Whether a search's name pattern in its FCB form lets every name through
// uncompared: eleven '?' ("*.*", "????????.???"). Worked out once, when
// the search begins, and kept in its state for every step.
constexpr bool AdmitsEveryName(const Fcb& pattern) {
  for (uint8_t byte : pattern) {
    if (byte != '?') return false;
  }
  return true;
}

}  // namespace host
