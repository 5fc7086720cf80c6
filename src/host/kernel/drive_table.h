// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive letters A: to Z: and what each stands for, as the settings map
// them: a host directory, an image (a regular file or a block device, raw
// or in a container) of a FAT volume, a partitioned disk or a CD-ROM, a
// drive that is there but not ready (a path that does not exist), or
// nothing. Whole disks (settings "0" to "9", from VOLQUILL_DISK_<n>) get
// their FAT partitions lettered from C: on as DOS lettered them; a drive's
// own setting takes its letter. C: is the host's root unless a setting or
// a disk says otherwise.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/volumes/volume.h"

namespace host {

inline constexpr int kDriveCount = 26;
using DriveVolumes = std::array<std::unique_ptr<Volume>, kDriveCount>;

// A drive that fails every access with one fault (no medium, say).
class FailingVolume final : public Volume {
 public:
  explicit FailingVolume(pc::CriticalCode code) : code_(code) {}

  std::string DirectoryKey(const DirPath&) const override { return {}; }
  Status ReadDirectory(const DirPath&, Listing&) override { return Status::Fault(code_); }
  Status DiskFree(pc::DiskFree&) override { return Status::Fault(code_); }
  Status CheckEnter(const DirPath&) override { return Status::Fault(code_); }
  Status SetReadOnly(const DirPath&, const DirEntry&, bool) override { return Status::Fault(code_); }

 private:
  pc::CriticalCode code_;
};

// The volume for one setting's path (taken from the working directory
// when relative; "disk.img#N" is partition N of the disk, numbered as
// fdisk numbers them); nullptr for an empty one. problem: why the image
// cannot be read, for the user, where there is more to say than the fault.
std::unique_ptr<Volume> VolumeForPath(const std::string& path, const std::string& working_directory,
                                      std::string& problem);
std::unique_ptr<Volume> VolumeForPath(const std::string& path, const std::string& working_directory);

// Why an image cannot be read, a line for each such drive ("drive D: the
// program was built without VHD/VHDX support"), goes to problems, or
// without it to standard error as "volquill: ..." when the program ends.
DriveVolumes MakeDriveVolumes(const std::map<char, std::string>& settings,
                              const std::string& working_directory,
                              std::vector<std::string>* problems = nullptr);

// Where the kernel starts: the host-directory drive whose root holds the
// working directory most closely, and the host names below that root.
struct StartPlace {
  uint8_t drive = 2;  // C:
  std::vector<std::string> host_components;
};

StartPlace ChooseStartPlace(const DriveVolumes& volumes, const std::string& working_directory);

}  // namespace host
