// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/window_source.h"

namespace host {

WindowSource::WindowSource(std::shared_ptr<ByteSource> disk, uint64_t offset, uint64_t length)
    : disk_(std::move(disk)), offset_(offset), length_(length) {}

Status WindowSource::Open() { return disk_->Open(); }

Status WindowSource::Read(uint64_t offset, void* buffer, size_t length) {
  if (offset > length_ || length > length_ - offset) {
    return Status::Fault(pc::CriticalCode::kUnknownMedia);
  }
  return disk_->Read(offset_ + offset, buffer, length);
}

}  // namespace host
