// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A disk held in memory: what an archive or an ImageDisk file unpacks to.
// Stretches that the container marks as lost (a sector it never read, or
// read with a data error) give the fault DOS's driver gave for them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/volumes/byte_source.h"

namespace host {

class MemorySource final : public ByteSource {
 public:
  struct Lost {
    uint64_t offset = 0;
    uint64_t length = 0;
    pc::CriticalCode code = pc::CriticalCode::kSectorNotFound;
  };

  explicit MemorySource(std::vector<uint8_t> bytes, std::vector<Lost> lost = {});

  Status Open() override { return {}; }
  uint64_t size() const override { return bytes_.size(); }
  Status Read(uint64_t offset, void* buffer, size_t length) override;
  bool ReadsInParallel() const override { return true; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<Lost> lost_;
};

}  // namespace host
