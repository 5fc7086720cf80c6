// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A drive's medium as the kernel reads it: a host directory, a FAT image,
// or nothing at all. The kernel keeps drive letters, current directories
// and searches; a volume only lists directories, counts free space and,
// where it honestly can, changes the read-only bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/volumes/dos_entry.h"
#include "host/volumes/drive_status.h"
#include "pc/dos.h"

namespace host {

// One directory on the way down from the root: the DOS name it is known by
// and what the volume needs to reach it.
struct PathStep {
  std::string dos_name;
  std::string host_name;
  uint32_t first_cluster = 0;
};
using DirPath = std::vector<PathStep>;

class Volume {
 public:
  virtual ~Volume() = default;

  // The host directory a host-directory drive stands for, else empty.
  virtual std::string HostRoot() const { return {}; }
  // Names the directory for the listing cache: two paths to the same
  // directory give the same key.
  virtual std::string DirectoryKey(const DirPath& path) const = 0;
  // The directory's entries in directory order, "." and ".." first below
  // the root.
  virtual Status ReadDirectory(const DirPath& path, Listing& listing) = 0;
  virtual Status DiskFree(pc::DiskFree& free) = 0;
  // Whether the directory (known to exist) may become current.
  virtual Status CheckEnter(const DirPath& path) = 0;
  // The DOS name of the entry host_name of the directory, from the names
  // of the directory alone (no stat of its entries) where the volume can
  // tell it so; an error where it cannot, and the caller lists it.
  virtual Status DosNameOf(const DirPath&, const std::string&, std::string&) {
    return Status::Error(pc::kFileNotFound);
  }};

}  // namespace host
