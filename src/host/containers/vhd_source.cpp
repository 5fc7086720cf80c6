// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// VHD (fixed, dynamic, differencing) and VHDX disks through libvhdi, opened
// read-only. A differencing disk's parent is looked for beside it under the
// name the disk records, as Virtual PC and Hyper-V keep them.
#include <libvhdi.h>

#include <memory>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/reader_modules.h"

namespace host {
namespace {

// A chain of differencing disks longer than this loops.
constexpr int kMostParents = 16;
constexpr char kFormat[] = "VHD";

void Discard(libvhdi_error_t*& error) {
  if (error) libvhdi_error_free(&error);
}

class VhdSource final : public ByteSource {
 public:
  ~VhdSource() override {
    for (libvhdi_file_t* file : files_) {
      libvhdi_error_t* error = nullptr;
      libvhdi_file_close(file, &error);
      Discard(error);
      libvhdi_file_free(&file, &error);
      Discard(error);
    }
  }

  // Opens the disk and each parent it has; false when one cannot be had.
  bool Load(const std::string& path) {
    std::string next = path;
    for (int depth = 0; depth <= kMostParents; ++depth) {
      libvhdi_file_t* file = OpenFile(next);
      if (!file) return false;
      bool linked = true;
      if (!files_.empty()) {
        libvhdi_error_t* error = nullptr;
        linked = libvhdi_file_set_parent_file(files_.back(), file, &error) == 1;
        Discard(error);
      }
      files_.push_back(file);
      if (!linked) return false;
      std::string parent;
      if (!ParentOf(file, parent)) return MediaSize();
      next = Beside(path, parent);
    }
    return false;
  }

  Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    libvhdi_error_t* error = nullptr;
    ssize_t got = libvhdi_file_read_buffer_at_offset(files_.front(), buffer, length,
                                                     static_cast<off64_t>(offset), &error);
    Discard(error);
    if (got < 0 || static_cast<size_t>(got) != length) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    return {};
  }

 private:
  static libvhdi_file_t* OpenFile(const std::string& path) {
    libvhdi_file_t* file = nullptr;
    libvhdi_error_t* error = nullptr;
    if (libvhdi_file_initialize(&file, &error) != 1) {
      Discard(error);
      return nullptr;
    }
    if (libvhdi_file_open(file, path.c_str(), LIBVHDI_OPEN_READ, &error) != 1) {
      Discard(error);
      libvhdi_file_free(&file, &error);
      Discard(error);
      return nullptr;
    }
    return file;
  }

  // The parent's file name as the differencing disk records it.
  static bool ParentOf(libvhdi_file_t* file, std::string& parent) {
    uint32_t type = 0;
    libvhdi_error_t* error = nullptr;
    if (libvhdi_file_get_disk_type(file, &type, &error) != 1 || type != LIBVHDI_DISK_TYPE_DIFFERENTIAL) {
      Discard(error);
      return false;
    }
    size_t bytes = 0;
    if (libvhdi_file_get_utf8_parent_filename_size(file, &bytes, &error) != 1 || bytes == 0) {
      Discard(error);
      return false;
    }
    std::vector<uint8_t> name(bytes);
    if (libvhdi_file_get_utf8_parent_filename(file, name.data(), name.size(), &error) != 1) {
      Discard(error);
      return false;
    }
    parent.assign(reinterpret_cast<const char*>(name.data()));
    return !parent.empty();
  }

  // The parent's last name component (a Windows path, as recorded), in the
  // child's folder.
  static std::string Beside(const std::string& child, const std::string& parent) {
    size_t cut = parent.find_last_of("/\\");
    std::string name = cut == std::string::npos ? parent : parent.substr(cut + 1);
    size_t slash = child.find_last_of('/');
    return slash == std::string::npos ? name : child.substr(0, slash + 1) + name;
  }

  bool MediaSize() {
    libvhdi_error_t* error = nullptr;
    size64_t size = 0;
    bool done = libvhdi_file_get_media_size(files_.front(), &size, &error) == 1;
    Discard(error);
    size_ = size;
    return done;
  }

  std::vector<libvhdi_file_t*> files_;
  uint64_t size_ = 0;
};

}  // namespace

OpenedDisk OpenVhd(const std::string& path) {
  auto source = std::make_unique<VhdSource>();
  if (!source->Load(path)) return OpenedDisk::Damaged(kFormat);
  return OpenedDisk::Of(std::move(source));
}

}  // namespace host

void volquill_open_vhd(const std::string& path, host::OpenedDisk& opened) { opened = host::OpenVhd(path); }
