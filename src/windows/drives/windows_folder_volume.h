// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A drive over a Windows folder: a real drive's root (C:\, a USB stick's
// E:\, a network share's letter) or a folder that VOLQUILL_DRIVE_<L> maps.
// The entries are Windows' own (FindFirstFileExW and FindNextFileW): their
// attributes as Windows keeps them, their short names where the volume
// has them (the program's own 8.3 aliases where it has short names off),
// the cluster size from GetDiskFreeSpaceW and the figures from
// GetDiskFreeSpaceExW. An empty card reader or floppy drive is not ready;
// the error mode set at the start keeps Windows from asking for a disk.
#pragma once

#include <string>

#include "host/volumes/volume.h"

namespace windows {

class WindowsFolderVolume final : public host::Volume {
 public:
  // root: the folder in UTF-8, "C:\" for a drive.
  explicit WindowsFolderVolume(std::string root);

  std::string HostRoot() const override { return root_; }
  std::string DirectoryKey(const host::DirPath& path) const override { return HostPath(path); }
  host::Status ReadDirectory(const host::DirPath& path, host::Listing& listing) override;
  host::Status DiskFree(pc::DiskFree& free) override;
  host::Status CheckEnter(const host::DirPath& path) override;

 private:
  std::string HostPath(const host::DirPath& path) const;

  std::string root_;
};

}  // namespace windows
