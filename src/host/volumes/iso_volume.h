// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A drive over an ISO 9660 image, as DOS read a CD-ROM through its CD-ROM
// extensions: the primary volume descriptor's directory records (Joliet
// and Rock Ridge left aside, as DOS left them), names in 8.3 form without
// the ";1" version, every file read-only, the existence flag as hidden;
// no free space, and one 2,048-byte logical block a cluster. Every record
// is held inside its block and every directory inside the volume, so a
// damaged image gives unknown media, never a hang.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/volumes/byte_source.h"
#include "host/volumes/volume.h"

namespace host {

// Whether the source holds an ISO 9660 volume descriptor where one belongs
// (the source open).
bool LooksLikeIso9660(ByteSource& source);

class IsoVolume final : public Volume {
 public:
  explicit IsoVolume(std::unique_ptr<ByteSource> image);

  std::string DirectoryKey(const DirPath& path) const override;
  Status ReadDirectory(const DirPath& path, Listing& listing) override;
  Status DiskFree(pc::DiskFree& free) override;
  Status CheckEnter(const DirPath& path) override;

 private:
  struct Layout {
    uint32_t block_bytes = 0;
    uint32_t volume_blocks = 0;
    uint32_t root_extent = 0;
    uint32_t root_bytes = 0;
    std::string label;
  };
  Status Open();
  Status DirectoryExtent(const DirPath& path, uint32_t& extent, uint32_t& bytes);

  std::unique_ptr<ByteSource> image_;
  std::optional<Layout> layout_;
};

}  // namespace host
