// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Where a FAT volume keeps what: read from its boot sector, and held to add
// up before anything else of the image is trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace host {

enum class FatType : uint8_t { kFat12, kFat16, kFat32 };

inline constexpr size_t kBootSectorBytes = 512;
inline constexpr uint32_t kDirEntryBytes = 32;

struct FatLayout {
  FatType type = FatType::kFat12;
  uint64_t volume_offset = 0;  // bytes from the image's start
  uint32_t bytes_per_sector = 0;
  uint32_t sectors_per_cluster = 0;
  uint32_t reserved_sectors = 0;
  uint32_t fat_count = 0;
  uint32_t fat_sectors = 0;
  uint32_t root_entries = 0;  // FAT12 and FAT16
  uint32_t root_cluster = 0;  // FAT32
  uint64_t total_sectors = 0;
  uint64_t data_sector = 0;  // first sector of cluster 2, from the volume's start
  uint32_t cluster_count = 0;  // data clusters: 2 .. cluster_count + 1

  uint64_t SectorOffset(uint64_t sector) const {
    return volume_offset + sector * bytes_per_sector;
  }
  uint64_t FatOffset() const { return SectorOffset(reserved_sectors); }
  uint64_t FatBytes() const { return uint64_t{fat_sectors} * bytes_per_sector; }
  uint64_t RootOffset() const {
    return SectorOffset(reserved_sectors + uint64_t{fat_count} * fat_sectors);
  }
  uint32_t ClusterBytes() const { return bytes_per_sector * sectors_per_cluster; }
  uint64_t ClusterOffset(uint32_t cluster) const {
    return SectorOffset(data_sector + uint64_t{cluster - 2} * sectors_per_cluster);
  }
  uint64_t VolumeEnd() const { return SectorOffset(total_sectors); }
  bool IsDataCluster(uint32_t cluster) const {
    return cluster >= 2 && cluster - 2 < cluster_count;
  }
  // A FAT value from this one up ends a chain.
  uint32_t EndOfChain() const;
};

// The layout a boot sector describes, by Microsoft's rule for the FAT type
// (the count of data clusters); nothing when its figures do not add up.
std::optional<FatLayout> ParseBootSector(const uint8_t (&sector)[kBootSectorBytes],
                                         uint64_t volume_offset);

}  // namespace host
