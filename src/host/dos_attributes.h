// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The attribute bits of a DOS directory entry and the rule by which the
// directory search lets an entry through its attribute mask.
#pragma once

#include <cstdint>

namespace host {

inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolumeLabel = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
// The bits of DOS's own attribute byte; higher ones belong to other systems.
inline constexpr uint8_t kDosAttributeBits = 0x3F;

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
