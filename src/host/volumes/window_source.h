// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// One stretch of a disk's bytes as a source of its own: a partition read as
// the volume it holds. Several windows may share one disk, so the disk is
// held shared; a read past the window's end is unknown media, as past an
// image's end.
#pragma once

#include <cstdint>
#include <memory>

#include "host/volumes/byte_source.h"

namespace host {

class WindowSource final : public ByteSource {
 public:
  WindowSource(std::shared_ptr<ByteSource> disk, uint64_t offset, uint64_t length);

  Status Open() override;
  uint64_t size() const override { return length_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override;
  bool ReadsInParallel() const override { return disk_->ReadsInParallel(); }

 private:
  std::shared_ptr<ByteSource> disk_;
  uint64_t offset_;
  uint64_t length_;
};

}  // namespace host
