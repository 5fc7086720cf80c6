// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A dropped or picked disk image as the image volumes read it: the bytes
// stay in the page's ArrayBuffer and are copied in only as they are asked
// for, so a large image costs the wasm no memory of its own.
#pragma once

#include "host/volumes/byte_source.h"

namespace web {

class ImageSource final : public host::ByteSource {
 public:
  explicit ImageSource(uint64_t size) : size_(size) {}

  host::Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  host::Status Read(uint64_t offset, void* buffer, size_t length) override;

 private:
  uint64_t size_;
};

}  // namespace web
