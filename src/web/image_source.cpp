// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "web/image_source.h"

#include "web/page_imports.h"

namespace web {

host::Status ImageSource::Read(uint64_t offset, void* buffer, size_t length) {
  // Past the end is what a short image gives a file system that trusts its
  // boot sector: unknown media, as the image file says it.
  if (offset > size_ || length > size_ - offset) {
    return host::Status::Fault(pc::CriticalCode::kUnknownMedia);
  }
  if (page_read_image(static_cast<double>(offset), static_cast<uint8_t*>(buffer),
                      static_cast<uint32_t>(length)) != 0) {
    return host::Status::Fault(pc::CriticalCode::kReadFault);
  }
  return {};
}

}  // namespace web
