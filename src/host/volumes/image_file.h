// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A disk image file (or block device) opened read-only, read only inside its bounds. A read that
// cannot be had in full is a fault of the medium, never a short buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/volumes/byte_source.h"
#include "host/volumes/drive_status.h"

namespace host {

class ImageFile final : public ByteSource {
 public:
  explicit ImageFile(std::string path);
  ~ImageFile();
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Opens the image unless it is open: no such file or no medium is a drive
  // that is not ready.
  Status Open() override;
  bool is_open() const { return fd_ >= 0; }
  // The size the image had when it was opened.
  uint64_t size() const override { return size_; }
  // All length bytes at offset, or a fault: beyond the end (the image is
  // shorter than its volume says, or was cut since) it is unknown media.
  Status Read(uint64_t offset, void* buffer, size_t length) override;
  // Each read is one pread(2) at its own offset.
  bool ReadsInParallel() const override { return true; }

 private:
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace host
