// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// VHD (fixed, dynamic, differencing) and VHDX disks through libvhdi, opened
// read-only. A differencing disk's parent is looked for beside it under the
// name the disk records, as Virtual PC and Hyper-V keep them. Every file
// of the chain reaches libvhdi through a handle of the program's own
// (bfio_file.h), opened as an image only, so the library opens no
// path and its many small reads are served from large ones.
#include <libbfio.h>
// Debian's libvhdi declares its call that opens a libbfio handle only where
// this is defined.
#define HAVE_LIBBFIO 1
#include <libvhdi.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/bfio_file.h"
#include "host/containers/reader_modules.h"

namespace host {
namespace {

// A chain of differencing disks longer than this loops.
constexpr int kMostParents = 16;

void Discard(libvhdi_error_t*& error) {
  if (error) libvhdi_error_free(&error);
}

// A file libvhdi reads and the handle it reads it through, which must
// outlive it.
struct VhdFile {
  libvhdi_file_t* file = nullptr;
  libbfio_handle_t* handle = nullptr;
};

class VhdSource final : public ByteSource {
 public:
  // The child first: each file closes before its parent.
  ~VhdSource() override {
    for (VhdFile& opened : files_) {
      libvhdi_error_t* error = nullptr;
      libvhdi_file_close(opened.file, &error);
      Discard(error);
      libvhdi_file_free(&opened.file, &error);
      Discard(error);
      FreeBfioHandle(opened.handle);
    }
  }

  // Opens the disk and each parent it has; false when one cannot be had,
  // with the line for the user where it is more than a damaged image.
  bool Load(const std::string& path, DriveProblem& problem) {
    std::string next = path;
    for (int depth = 0; depth <= kMostParents; ++depth) {
      ImageDescriptor image = OpenImageDescriptor(next);
      if (image.fd >= 0 && depth == 0) vhdx_ = IsVhdx(image.fd);
      BfioFile bfio = image.fd >= 0 ? WrapBfioFile(next, image, PastTheEnd::kShort)
                                    : BfioFile{nullptr, OpenProblem(image)};
      if (!bfio.handle) {
        problem = bfio.problem;
        if (depth > 0) problem.subject = "its parent " + next;
        return false;
      }
      VhdFile opened{nullptr, bfio.handle};
      if (!OpenFile(opened)) {
        FreeBfioHandle(opened.handle);
        return false;
      }
      bool linked = true;
      if (!files_.empty()) {
        libvhdi_error_t* error = nullptr;
        linked = libvhdi_file_set_parent_file(files_.back().file, opened.file, &error) == 1;
        Discard(error);
      }
      files_.push_back(opened);
      if (!linked) return false;
      std::string parent;
      if (!ParentOf(opened.file, parent)) return MediaSize();
      next = Beside(path, parent);
    }
    return false;
  }

  // Whether the disk is a VHDX, as its user is told.
  bool vhdx() const { return vhdx_; }

  Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    libvhdi_error_t* error = nullptr;
    ssize_t got = libvhdi_file_read_buffer_at_offset(files_.front().file, buffer, length,
                                                     static_cast<off64_t>(offset), &error);
    Discard(error);
    if (got < 0 || static_cast<size_t>(got) != length) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    return {};
  }

 private:
  static bool OpenFile(VhdFile& opened) {
    libvhdi_error_t* error = nullptr;
    if (libvhdi_file_initialize(&opened.file, &error) != 1) {
      Discard(error);
      opened.file = nullptr;
      return false;
    }
    if (libvhdi_file_open_file_io_handle(opened.file, opened.handle, LIBVHDI_OPEN_READ, &error) != 1) {
      Discard(error);
      libvhdi_file_free(&opened.file, &error);
      Discard(error);
      opened.file = nullptr;
      return false;
    }
    return true;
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
    bool done = libvhdi_file_get_media_size(files_.front().file, &size, &error) == 1;
    Discard(error);
    size_ = size;
    return done;
  }

  static bool IsVhdx(int fd) {
    char magic[8];
    return pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
           std::memcmp(magic, "vhdxfile", sizeof magic) == 0;
  }

  std::vector<VhdFile> files_;
  uint64_t size_ = 0;
  bool vhdx_ = false;
};

}  // namespace

OpenedDisk OpenVhd(const std::string& path) {
  auto source = std::make_unique<VhdSource>();
  DriveProblem problem;
  if (!source->Load(path, problem)) {
    if (problem.empty()) return OpenedDisk::Damaged(source->vhdx() ? "VHDX" : "VHD");
    return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, std::move(problem));
  }
  return OpenedDisk::Of(std::move(source));
}

}  // namespace host

void volquill_open_vhd(const std::string& path, host::OpenedDisk& opened) { opened = host::OpenVhd(path); }
