// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive letters of the Windows program: each of Windows' own drives
// (GetLogicalDrives) over its root, unless VOLQUILL_DRIVE_<LETTER> maps the
// letter to a folder or to a disk image (a FAT volume, a partitioned disk
// with PATH#N for its partition N, a CD-ROM, an ImageDisk floppy), read
// through the terminal home's image volumes; an empty setting unmaps it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel/drive_table.h"
#include "host/volumes/drive_problem.h"

namespace windows {

// The VOLQUILL_DRIVE_<LETTER> settings of the process's environment, in
// UTF-8, under the upper-case letter.
std::map<char, std::string> DriveSettings();

// problems: a line for each drive that cannot be read, where there is
// more to say than DOS's fault ("drive D: disk.vhd: the program was built
// without VHD/VHDX support").
host::DriveVolumes MakeDrives(const std::map<char, std::string>& settings,
                              std::vector<std::string>& problems);

// The volume for a setting's full path: a folder, or an image as the
// terminal home reads one ("disk.img#N": partition N). problem: why the
// image cannot be read, or why the path names nothing.
std::unique_ptr<host::Volume> VolumeForPath(std::string path, host::DriveProblem& problem);

// A path taken from the working directory, as Windows takes it, in full.
std::string FullPath(const std::string& path);

// The process's working directory, in UTF-8.
std::string WorkingDirectory();

}  // namespace windows
