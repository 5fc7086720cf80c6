// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// VMware disks through libvmdk, opened read-only: monolithic and split,
// sparse and flat, stream-optimised, and delta disks over their parents.
// The extent files of a descriptor are looked for by name in the
// descriptor's folder, as VMware keeps them, and so is a delta disk's
// parent (its parentFileNameHint), to a depth that no real chain reaches.
// Every file reaches libvmdk through a handle of the program's own
// (bfio_file.h), opened as an image only: the library opens no path.
#include <libbfio.h>
#include <libvmdk.h>

#include <memory>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/bfio_file.h"
#include "host/containers/reader_modules.h"

namespace host {
namespace {

constexpr char kFormat[] = "VMDK";
// A chain of delta disks longer than this loops.
constexpr int kMostParents = 16;

void Discard(libvmdk_error_t*& error) {
  if (error) libvmdk_error_free(&error);
}

void DiscardBfio(libbfio_error_t*& error) {
  if (error) libbfio_error_free(&error);
}

// The last name component of a name the descriptor records, in the folder.
std::string InFolder(const std::string& folder, const std::string& name) {
  size_t cut = name.find_last_of('/');
  return folder + (cut == std::string::npos ? name : name.substr(cut + 1));
}

// One VMDK as libvmdk reads it: the descriptor's handle, the pool of its
// extents' handles, and the libvmdk handle over them, freed in that order's
// reverse.
class VmdkDisk {
 public:
  VmdkDisk() = default;
  VmdkDisk(const VmdkDisk&) = delete;
  VmdkDisk& operator=(const VmdkDisk&) = delete;
  ~VmdkDisk() {
    libvmdk_error_t* error = nullptr;
    if (handle_) {
      if (open_) libvmdk_handle_close(handle_, &error);
      Discard(error);
      libvmdk_handle_free(&handle_, &error);
      Discard(error);
    }
    if (pool_) {
      libbfio_error_t* bfio_error = nullptr;
      libbfio_pool_close_all(pool_, &bfio_error);
      DiscardBfio(bfio_error);
      libbfio_pool_free(&pool_, &bfio_error);
      DiscardBfio(bfio_error);
    }
    FreeBfioHandle(descriptor_);
  }

  libvmdk_handle_t* handle() const { return handle_; }

  // Opens the descriptor at path and its extents; false when they cannot
  // be had, with the line for the user where it is more than damage.
  // extent: whether it was an extent that could not be had.
  bool Load(const std::string& path, const std::string& folder, DriveProblem& problem, std::string& extent) {
    BfioFile descriptor = OpenBfioFile(path, PastTheEnd::kShort);
    descriptor_ = descriptor.handle;
    if (!descriptor_) {
      problem = descriptor.problem;
      return false;
    }
    libvmdk_error_t* error = nullptr;
    if (libvmdk_handle_initialize(&handle_, &error) != 1) {
      Discard(error);
      handle_ = nullptr;
      return false;
    }
    open_ = libvmdk_handle_open_file_io_handle(handle_, descriptor_, LIBVMDK_OPEN_READ, &error) == 1;
    Discard(error);
    return open_ && OpenExtents(folder, problem, extent);
  }

  // The parent's name as a delta disk records it; false for none.
  bool ParentOf(std::string& parent) const {
    libvmdk_error_t* error = nullptr;
    size_t bytes = 0;
    if (libvmdk_handle_get_utf8_parent_filename_size(handle_, &bytes, &error) != 1 || bytes <= 1) {
      Discard(error);
      return false;
    }
    std::vector<uint8_t> name(bytes);
    if (libvmdk_handle_get_utf8_parent_filename(handle_, name.data(), name.size(), &error) != 1) {
      Discard(error);
      return false;
    }
    parent.assign(reinterpret_cast<const char*>(name.data()));
    return !parent.empty();
  }

 private:
  // Each extent that has a file, in the descriptor's order, as libvmdk
  // itself would look for it; a zero extent has none.
  bool OpenExtents(const std::string& folder, DriveProblem& problem, std::string& failed) {
    libvmdk_error_t* error = nullptr;
    int count = 0;
    if (libvmdk_handle_get_number_of_extents(handle_, &count, &error) != 1 || count <= 0) {
      Discard(error);
      return false;
    }
    libbfio_error_t* bfio_error = nullptr;
    if (libbfio_pool_initialize(&pool_, count, LIBBFIO_POOL_UNLIMITED_NUMBER_OF_OPEN_HANDLES, &bfio_error) != 1) {
      DiscardBfio(bfio_error);
      pool_ = nullptr;
      return false;
    }
    for (int index = 0; index < count; ++index) {
      std::string name;
      int type = 0;
      if (!Extent(index, type, name)) return false;
      if (type == LIBVMDK_EXTENT_TYPE_ZERO) continue;
      if (name.empty()) return false;
      std::string path = InFolder(folder, name);
      BfioFile extent = OpenBfioFile(path, PastTheEnd::kShort);
      if (!extent.handle) {
        problem = extent.problem;
        failed = path;
        return false;
      }
      bool placed = libbfio_handle_open(extent.handle, LIBBFIO_OPEN_READ, &bfio_error) == 1 &&
                    libbfio_pool_set_handle(pool_, index, extent.handle, LIBBFIO_OPEN_READ, &bfio_error) == 1;
      DiscardBfio(bfio_error);
      if (!placed) {
        FreeBfioHandle(extent.handle);
        return false;
      }
    }
    bool opened = libvmdk_handle_open_extent_data_files_file_io_pool(handle_, pool_, &error) == 1;
    Discard(error);
    return opened;
  }

  bool Extent(int index, int& type, std::string& name) const {
    libvmdk_error_t* error = nullptr;
    libvmdk_extent_descriptor_t* extent = nullptr;
    if (libvmdk_handle_get_extent_descriptor(handle_, index, &extent, &error) != 1) {
      Discard(error);
      return false;
    }
    bool ok = libvmdk_extent_descriptor_get_type(extent, &type, &error) == 1;
    Discard(error);
    size_t bytes = 0;
    if (ok && type != LIBVMDK_EXTENT_TYPE_ZERO &&
        libvmdk_extent_descriptor_get_utf8_filename_size(extent, &bytes, &error) == 1 && bytes > 1) {
      std::vector<uint8_t> text(bytes);
      if (libvmdk_extent_descriptor_get_utf8_filename(extent, text.data(), text.size(), &error) == 1) {
        name.assign(reinterpret_cast<const char*>(text.data()));
      }
    }
    Discard(error);
    libvmdk_extent_descriptor_free(&extent, &error);
    Discard(error);
    return ok;
  }

  libbfio_handle_t* descriptor_ = nullptr;
  libbfio_pool_t* pool_ = nullptr;
  libvmdk_handle_t* handle_ = nullptr;
  bool open_ = false;
};

class VmdkSource final : public ByteSource {
 public:
  // The delta disk first: each closes before its parent.
  ~VmdkSource() override {
    for (auto& disk : disks_) disk.reset();
  }

  bool Load(const std::string& path, DriveProblem& problem) {
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string next = path;
    for (int depth = 0; depth <= kMostParents; ++depth) {
      disks_.push_back(std::make_unique<VmdkDisk>());
      VmdkDisk& disk = *disks_.back();
      std::string extent;
      if (!disk.Load(next, folder, problem, extent)) {
        if (!extent.empty()) problem.subject = (depth == 0 ? "its extent " : "its parent's extent ") + extent;
        if (extent.empty() && depth > 0) problem.subject = "its parent " + next;
        return false;
      }
      if (depth > 0) {
        libvmdk_error_t* error = nullptr;
        bool linked = libvmdk_handle_set_parent_handle(disks_[disks_.size() - 2]->handle(), disk.handle(), &error) == 1;
        Discard(error);
        if (!linked) return false;
      }
      std::string parent;
      if (!disk.ParentOf(parent)) return MediaSize();
      next = InFolder(folder, parent);
    }
    return false;
  }

  Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    libvmdk_error_t* error = nullptr;
    ssize_t got = libvmdk_handle_read_buffer_at_offset(disks_.front()->handle(), buffer, length,
                                                       static_cast<off64_t>(offset), &error);
    Discard(error);
    if (got < 0 || static_cast<size_t>(got) != length) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    return {};
  }

 private:
  bool MediaSize() {
    libvmdk_error_t* error = nullptr;
    size64_t size = 0;
    bool sized = libvmdk_handle_get_media_size(disks_.front()->handle(), &size, &error) == 1;
    Discard(error);
    size_ = size;
    return sized;
  }

  std::vector<std::unique_ptr<VmdkDisk>> disks_;
  uint64_t size_ = 0;
};

}  // namespace

OpenedDisk OpenVmdk(const std::string& path) {
  auto source = std::make_unique<VmdkSource>();
  DriveProblem problem;
  if (!source->Load(path, problem)) {
    if (problem.empty()) return OpenedDisk::Damaged(kFormat);
    return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, std::move(problem));
  }
  return OpenedDisk::Of(std::move(source));
}

}  // namespace host

void volquill_open_vmdk(const std::string& path, host::OpenedDisk& opened) { opened = host::OpenVmdk(path); }
