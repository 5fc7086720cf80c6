// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// QEMU's qcow and qcow2 disks through libqcow, opened read-only; compressed
// clusters are the library's to unpack.
#include <libqcow.h>

#include <memory>

#include "host/containers/container_readers.h"

namespace host {
namespace {

constexpr char kFormat[] = "qcow";

void Discard(libqcow_error_t*& error) {
  if (error) libqcow_error_free(&error);
}

class QcowSource final : public ByteSource {
 public:
  ~QcowSource() override {
    if (!file_) return;
    libqcow_error_t* error = nullptr;
    if (open_) libqcow_file_close(file_, &error);
    Discard(error);
    libqcow_file_free(&file_, &error);
    Discard(error);
  }

  bool Load(const std::string& path) {
    libqcow_error_t* error = nullptr;
    if (libqcow_file_initialize(&file_, &error) != 1) {
      Discard(error);
      return false;
    }
    open_ = libqcow_file_open(file_, path.c_str(), LIBQCOW_OPEN_READ, &error) == 1;
    Discard(error);
    if (!open_) return false;
    size64_t size = 0;
    bool sized = libqcow_file_get_media_size(file_, &size, &error) == 1;
    Discard(error);
    size_ = size;
    return sized;
  }

  Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    libqcow_error_t* error = nullptr;
    ssize_t got = libqcow_file_read_buffer_at_offset(file_, buffer, length, static_cast<off64_t>(offset), &error);
    Discard(error);
    if (got < 0 || static_cast<size_t>(got) != length) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    return {};
  }

 private:
  libqcow_file_t* file_ = nullptr;
  bool open_ = false;
  uint64_t size_ = 0;
};

}  // namespace

OpenedDisk OpenQcow(const std::string& path) {
  auto source = std::make_unique<QcowSource>();
  if (!source->Load(path)) return OpenedDisk::Damaged(kFormat);
  return OpenedDisk::Of(std::move(source));
}

}  // namespace host
