// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A drive over a FAT12, FAT16 or FAT32 image (a volume, or the first FAT
// partition of a disk): read-only, opened and checked at its first use.
// Every chain walk is bounded by the cluster count and every directory by
// its size, so a damaged image gives unknown media, never a hang.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/volumes/fat_layout.h"
#include "host/volumes/byte_source.h"
#include "host/volumes/volume.h"

namespace host {

class FatVolume final : public Volume {
 public:
  // The image at a host path (a file or a block device).
  explicit FatVolume(std::string image_path);
  // The image that a source gives: a container's disk, a buffer.
  explicit FatVolume(std::unique_ptr<ByteSource> image);

  std::string DirectoryKey(const DirPath& path) const override;
  Status ReadDirectory(const DirPath& path, Listing& listing) override;
  Status DiskFree(pc::DiskFree& free) override;
  Status CheckEnter(const DirPath& path) override;

 private:
  Status Open();
  Status FatEntry(uint32_t cluster, uint32_t& value);
  Status Chain(uint32_t first, std::vector<uint32_t>& clusters);
  Status CountFree(uint64_t& free);

  std::unique_ptr<ByteSource> image_;
  std::optional<FatLayout> layout_;
  // One block of the FAT, for walking chains.
  std::vector<uint8_t> fat_block_;
  uint64_t fat_block_start_ = 0;
};

}  // namespace host
