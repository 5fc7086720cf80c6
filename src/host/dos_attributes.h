// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The attribute bits of a DOS directory entry (pc/find_record.h) as the
// kernel and its volumes name them, and the rule by which the directory
// search lets an entry through its attribute mask.
#pragma once

#include <cstdint>

#include "pc/find_record.h"

namespace host {

using pc::kArchive;
using pc::kDirectory;
using pc::kHidden;
using pc::kReadOnly;
using pc::kSystem;
using pc::kVolumeLabel;

// The bits of DOS's own attribute byte; higher ones belong to other systems.
inline constexpr uint8_t kDosAttributeBits =
    kReadOnly | kHidden | kSystem | kVolumeLabel | kDirectory | kArchive;
static_assert(kDosAttributeBits == 0x3F);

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

}  // namespace host
