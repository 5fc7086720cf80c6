// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/memory_source.h"

#include <cstring>

namespace host {

MemorySource::MemorySource(std::vector<uint8_t> bytes, std::vector<Lost> lost)
    : bytes_(std::move(bytes)), lost_(std::move(lost)) {}

Status MemorySource::Read(uint64_t offset, void* buffer, size_t length) {
  if (offset > bytes_.size() || length > bytes_.size() - offset) {
    return Status::Fault(pc::CriticalCode::kUnknownMedia);
  }
  for (const Lost& lost : lost_) {
    if (offset < lost.offset + lost.length && lost.offset < offset + length) return Status::Fault(lost.code);
  }
  if (length != 0) std::memcpy(buffer, bytes_.data() + offset, length);
  return {};
}

}  // namespace host
