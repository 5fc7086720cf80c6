// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive argument as a path, as the terminal home reads one: a word that
// names a file or folder ("floppy.img", ".\games", "..\disk.img#2") is
// examined as a drive of the letter DOS would have given it (a FAT volume
// no larger than a floppy A:, a disk, a partition or a larger volume C:,
// a CD-ROM image or a folder D:), and the tale is told of that letter; a
// letter with its colon ("a:", "C:\games") is always a DOS drive, and a
// word with a "\", "/" or "." that names nothing ends the run before the
// screen.
#pragma once

#include <string>
#include <vector>

#include "host/kernel/drive_table.h"

namespace windows {

struct TaleStart {
  std::string tail;      // the command tail, the path made its letter
  std::string refusal;   // or the line that says why the path is no drive
};

// argv[first..]: the drive argument and the words after it. A path's drive
// takes its letter in volumes; problems gets its line, where it has one.
TaleStart StartTale(int argc, char** argv, int first, host::DriveVolumes& volumes,
                    std::vector<std::string>& problems);

}  // namespace windows
