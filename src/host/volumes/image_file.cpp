// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

ImageFile::ImageFile(std::string path) : path_(std::move(path)) {}

ImageFile::~ImageFile() {
  if (fd_ >= 0) close(fd_);
}

Status ImageFile::Open() {
  if (fd_ >= 0) return {};
  // Not blocking: the path may have become a FIFO since the drive was
  // mapped, and a FIFO without a writer would hold open() for ever.
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Status::Fault(FaultFromErrno(errno));
  off_t end = lseek(fd, 0, SEEK_END);
  if (end < 0) {
    int error_number = errno;
    close(fd);
    return Status::Fault(FaultFromErrno(error_number));
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(end);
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
