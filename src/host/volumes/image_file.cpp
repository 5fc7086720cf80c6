// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/image_file.h"

#include <unistd.h>

#include <cerrno>

#include "host/volumes/image_open.h"

namespace host {

ImageFile::ImageFile(std::string path) : path_(std::move(path)) {}

ImageFile::~ImageFile() {
  if (fd_ >= 0) close(fd_);
}

Status ImageFile::Open() {
  if (fd_ >= 0) return {};
  // The path may have become a FIFO or a device since the drive was mapped.
  ImageDescriptor opened = OpenImageDescriptor(path_);
  if (opened.kind) return Status::Fault(pc::CriticalCode::kUnknownMedia);
  if (opened.fd < 0) return Status::Fault(FaultFromErrno(opened.error));
  fd_ = opened.fd;
  size_ = opened.size;
  return {};
}

Status ImageFile::Read(uint64_t offset, void* buffer, size_t length) {
  Status status = Open();
  if (!status.ok()) return status;
  if (offset > size_ || length > size_ - offset) {
    return Status::Fault(pc::CriticalCode::kUnknownMedia);
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < length) {
    ssize_t got = pread(fd_, bytes + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Status::Fault(FaultFromErrno(errno));
    }
    if (got == 0) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    done += static_cast<size_t>(got);
  }
  return {};
}

}  // namespace host
