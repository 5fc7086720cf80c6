// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// VMware disks through libvmdk, opened read-only: monolithic and split,
// sparse and flat, stream-optimised. The extent files of a descriptor are
// looked for in the descriptor's folder, as VMware keeps them.
#include <libvmdk.h>

#include <memory>

#include "host/containers/container_readers.h"
#include "host/containers/reader_modules.h"

namespace host {
namespace {

constexpr char kFormat[] = "VMDK";

void Discard(libvmdk_error_t*& error) {
  if (error) libvmdk_error_free(&error);
}

class VmdkSource final : public ByteSource {
 public:
  ~VmdkSource() override {
    if (!handle_) return;
    libvmdk_error_t* error = nullptr;
    if (open_) libvmdk_handle_close(handle_, &error);
    Discard(error);
    libvmdk_handle_free(&handle_, &error);
    Discard(error);
  }

  bool Load(const std::string& path) {
    libvmdk_error_t* error = nullptr;
    if (libvmdk_handle_initialize(&handle_, &error) != 1) {
      Discard(error);
      return false;
    }
    open_ = libvmdk_handle_open(handle_, path.c_str(), LIBVMDK_OPEN_READ, &error) == 1;
    Discard(error);
    if (!open_) return false;
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    bool extents = libvmdk_handle_set_extent_data_files_path(handle_, folder.c_str(), folder.size(), &error) == 1 &&
                   libvmdk_handle_open_extent_data_files(handle_, &error) == 1;
    Discard(error);
    if (!extents) return false;
    size64_t size = 0;
    bool sized = libvmdk_handle_get_media_size(handle_, &size, &error) == 1;
    Discard(error);
    size_ = size;
    return sized;
  }

  Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    libvmdk_error_t* error = nullptr;
    ssize_t got = libvmdk_handle_read_buffer_at_offset(handle_, buffer, length, static_cast<off64_t>(offset), &error);
    Discard(error);
    if (got < 0 || static_cast<size_t>(got) != length) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    return {};
  }

 private:
  libvmdk_handle_t* handle_ = nullptr;
  bool open_ = false;
  uint64_t size_ = 0;
};

}  // namespace

OpenedDisk OpenVmdk(const std::string& path) {
  auto source = std::make_unique<VmdkSource>();
  if (!source->Load(path)) return OpenedDisk::Damaged(kFormat);
  return OpenedDisk::Of(std::move(source));
}

}  // namespace host

void volquill_open_vmdk(const std::string& path, host::OpenedDisk& opened) { opened = host::OpenVmdk(path); }
