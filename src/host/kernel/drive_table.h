// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive letters A: to Z: and what each stands for, as the settings map
// them: a host directory, an image (a regular file or a block device, raw
// or in a container) of a FAT volume, a partitioned disk or a CD-ROM, a
// drive that is there but not ready (a path that does not exist), or
// nothing. A letter's own setting is opened at the drive's first use.
// Whole disks get their FAT partitions lettered from C: on as DOS
// lettered them, which needs their partition tables at once; a drive's own
// setting takes its letter. C: is the host's root unless a setting or a
// disk says otherwise.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel/drive_opening.h"
#include "host/kernel/drive_problems.h"
#include "host/kernel/drive_settings.h"
#include "host/kernel/failing_volume.h"
#include "host/volumes/volume.h"

namespace host {

inline constexpr int kDriveCount = 26;
using DriveVolumes = std::array<std::unique_ptr<Volume>, kDriveCount>;

struct DriveTable {
  DriveVolumes volumes;
  // What names each letter's drive, as the user wrote it: the setting's
  // path, "disk.img#5" for partition 5 of a disk; empty for no drive.
  std::array<std::string, kDriveCount> paths;
  // The problems the drives meet, told when the program ends.
  std::shared_ptr<DriveProblems> problems = std::make_shared<DriveProblems>();
  // The first letter after the hard disks (C: and the disks' letters),
  // where DOS put a CD-ROM.
  uint8_t after_hard_disks = 3;
};

// open_now: every drive opened at once (a list of the drives, a fuzzer)
// rather than at its first use.
DriveTable MakeDriveTable(const DriveSettings& settings, const std::string& working_directory,
                          bool open_now = false);

// The letter DOS would have given a drive such as this one: a FAT volume
// no larger than a floppy A:, a disk, a partition or a larger volume C:,
// a CD-ROM (and a folder, which DOS had no letter for) the first letter
// after the hard disks.
uint8_t LetterFor(const DriveFacts& facts, const DriveTable& table);

// A drive opened from a path (given on the command line) on its letter, in
// place of whatever the settings mapped there; what opening it met is
// told with the others.
void PlaceDrive(DriveTable& table, uint8_t letter, const std::string& path, OpenedDrive drive);

// The volumes of settings given in the short form (a letter or a disk's
// digit as the key). With problems, every drive is opened at once and
// the lines of their problems kept there.
DriveVolumes MakeDriveVolumes(const std::map<char, std::string>& settings,
                              const std::string& working_directory,
                              std::vector<std::string>* problems = nullptr);

// The volume for one path, opened now; a FailingVolume where it cannot be
// read, nullptr for an empty path.
std::unique_ptr<Volume> VolumeForPath(const std::string& path, const std::string& working_directory);

// Where the kernel starts: the host-directory drive whose root holds the
// working directory most closely, and the host names below that root.
struct StartPlace {
  uint8_t drive = 2;  // C:
  std::vector<std::string> host_components;
};

StartPlace ChooseStartPlace(const DriveVolumes& volumes, const std::string& working_directory);

}  // namespace host
