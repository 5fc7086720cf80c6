// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/fat_layout.h"

namespace host {
namespace {

constexpr uint32_t kMostFat12Clusters = 4084;
constexpr uint32_t kMostFat16Clusters = 65524;
constexpr uint32_t kSmallestSector = 512;
constexpr uint32_t kLargestSector = 4096;
constexpr uint32_t kLargestCluster = 128;

uint32_t Word(const uint8_t* bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t Long(const uint8_t* bytes, size_t at) {
  return Word(bytes, at) | Word(bytes, at + 2) << 16;
}

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The media descriptor byte: F0h or F8h to FFh.
bool IsMediaByte(uint8_t media) { return media == 0xF0 || media >= 0xF8; }

uint32_t EntryBits(FatType type) {
  switch (type) {
    case FatType::kFat12:
      return 12;
    case FatType::kFat16:
      return 16;
    case FatType::kFat32:
      return 32;
  }
  return 32;
}

}  // namespace

uint32_t FatLayout::EndOfChain() const {
  switch (type) {
    case FatType::kFat12:
      return 0xFF8;
    case FatType::kFat16:
      return 0xFFF8;
    case FatType::kFat32:
      return 0x0FFFFFF8;
  }
  return 0x0FFFFFF8;
}

std::optional<FatLayout> ParseBootSector(const uint8_t (&sector)[kBootSectorBytes],
                                         uint64_t volume_offset) {
  FatLayout layout;
  layout.volume_offset = volume_offset;
  layout.bytes_per_sector = Word(sector, 11);
  layout.sectors_per_cluster = sector[13];
  layout.reserved_sectors = Word(sector, 14);
  layout.fat_count = sector[16];
  layout.root_entries = Word(sector, 17);
  uint32_t small_total = Word(sector, 19);
  layout.total_sectors = small_total != 0 ? small_total : Long(sector, 32);
  uint32_t small_fat = Word(sector, 22);
  layout.fat_sectors = small_fat != 0 ? small_fat : Long(sector, 36);

  if (layout.bytes_per_sector < kSmallestSector || layout.bytes_per_sector > kLargestSector ||
      !IsPowerOfTwo(layout.bytes_per_sector)) {
    return std::nullopt;
  }
  if (!IsPowerOfTwo(layout.sectors_per_cluster) ||
      layout.sectors_per_cluster > kLargestCluster) {
    return std::nullopt;
  }
  if (layout.reserved_sectors == 0 || layout.fat_count == 0 || layout.fat_sectors == 0 ||
      layout.total_sectors == 0 || !IsMediaByte(sector[21])) {
    return std::nullopt;
  }
  uint64_t root_sectors =
      (uint64_t{layout.root_entries} * kDirEntryBytes + layout.bytes_per_sector - 1) /
      layout.bytes_per_sector;
  layout.data_sector = layout.reserved_sectors +
                       uint64_t{layout.fat_count} * layout.fat_sectors + root_sectors;
  if (layout.data_sector >= layout.total_sectors) return std::nullopt;
  uint64_t clusters = (layout.total_sectors - layout.data_sector) / layout.sectors_per_cluster;
  if (clusters == 0 || clusters > 0x0FFFFFF5) return std::nullopt;
  layout.cluster_count = static_cast<uint32_t>(clusters);

  if (layout.cluster_count <= kMostFat12Clusters) {
    layout.type = FatType::kFat12;
  } else if (layout.cluster_count <= kMostFat16Clusters) {
    layout.type = FatType::kFat16;
  } else {
    layout.type = FatType::kFat32;
  }
  if (layout.type == FatType::kFat32) {
    // A FAT32 root is a cluster chain; a fixed root area does not belong.
    if (layout.root_entries != 0) return std::nullopt;
    layout.root_cluster = Long(sector, 44);
    if (!layout.IsDataCluster(layout.root_cluster)) return std::nullopt;
  } else if (layout.root_entries == 0) {
    return std::nullopt;
  }
  // The FAT must have an entry for every cluster.
  uint64_t entries = layout.FatBytes() * 8 / EntryBits(layout.type);
  if (entries < uint64_t{layout.cluster_count} + 2) return std::nullopt;
  return layout;
}

}  // namespace host
