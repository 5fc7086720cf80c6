// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// QEMU's qcow and qcow2 disks through libqcow, opened read-only; compressed
// clusters are the library's to unpack. An overlay's backing file is found
// as QEMU finds it: its recorded name, taken from the overlay's folder when
// relative.
#include <libqcow.h>

#include <memory>
#include <vector>

#include "host/containers/container_readers.h"

namespace host {
namespace {

constexpr char kFormat[] = "qcow";
// A chain of overlays longer than this loops.
constexpr int kMostBackingFiles = 16;

void Discard(libqcow_error_t*& error) {
  if (error) libqcow_error_free(&error);
}

libqcow_file_t* OpenFile(const std::string& path) {
  libqcow_file_t* file = nullptr;
  libqcow_error_t* error = nullptr;
  if (libqcow_file_initialize(&file, &error) != 1) {
    Discard(error);
    return nullptr;
  }
  if (libqcow_file_open(file, path.c_str(), LIBQCOW_OPEN_READ, &error) != 1) {
    Discard(error);
    libqcow_file_free(&file, &error);
    Discard(error);
    return nullptr;
  }
  return file;
}

// The backing file's name as the overlay records it; false for none.
bool BackingOf(libqcow_file_t* file, std::string& backing) {
  libqcow_error_t* error = nullptr;
  size_t bytes = 0;
  if (libqcow_file_get_utf8_backing_filename_size(file, &bytes, &error) != 1 || bytes <= 1) {
    Discard(error);
    return false;
  }
  std::vector<uint8_t> name(bytes);
  if (libqcow_file_get_utf8_backing_filename(file, name.data(), name.size(), &error) != 1) {
    Discard(error);
    return false;
  }
  backing.assign(reinterpret_cast<const char*>(name.data()));
  return !backing.empty();
}

std::string Beside(const std::string& overlay, const std::string& backing) {
  if (backing.front() == '/') return backing;
  size_t slash = overlay.find_last_of('/');
  return slash == std::string::npos ? backing : overlay.substr(0, slash + 1) + backing;
}

class QcowSource final : public ByteSource {
 public:
  ~QcowSource() override {
    for (libqcow_file_t* file : files_) {
      libqcow_error_t* error = nullptr;
      libqcow_file_close(file, &error);
      Discard(error);
      libqcow_file_free(&file, &error);
      Discard(error);
    }
  }

  // Opens the disk and each backing file it has; false when one cannot be had.
  bool Load(const std::string& path) {
    std::string next = path;
    for (int depth = 0; depth <= kMostBackingFiles; ++depth) {
      libqcow_file_t* file = OpenFile(next);
      if (!file) return false;
      bool linked = true;
      if (!files_.empty()) {
        libqcow_error_t* error = nullptr;
        linked = libqcow_file_set_parent_file(files_.back(), file, &error) == 1;
        Discard(error);
      }
      files_.push_back(file);
      if (!linked) return false;
      std::string backing;
      if (!BackingOf(file, backing)) return MediaSize();
      next = Beside(next, backing);
    }
    return false;
  }

  Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    libqcow_error_t* error = nullptr;
    ssize_t got = libqcow_file_read_buffer_at_offset(files_.front(), buffer, length,
                                                     static_cast<off64_t>(offset), &error);
    Discard(error);
    if (got < 0 || static_cast<size_t>(got) != length) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    return {};
  }

 private:
  bool MediaSize() {
    libqcow_error_t* error = nullptr;
    size64_t size = 0;
    bool sized = libqcow_file_get_media_size(files_.front(), &size, &error) == 1;
    Discard(error);
    size_ = size;
    return sized;
  }

  std::vector<libqcow_file_t*> files_;
  uint64_t size_ = 0;
};

}  // namespace

OpenedDisk OpenQcow(const std::string& path) {
  auto source = std::make_unique<QcowSource>();
  if (!source->Load(path)) return OpenedDisk::Damaged(kFormat);
  return OpenedDisk::Of(std::move(source));
}

}  // namespace host
