// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the drive argument names: a DOS drive as DOS reads it ("a:", "Q:",
// "A: text", "AXYZ"), or a host path that names a file or folder, which
// becomes a drive of its own ("floppy.img", "/media/usb", "./dir/"). A
// word with a "/" or a "." in it that names nothing was meant as a path,
// and is answered as one: it is not there.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/kernel/drive_table.h"

namespace host {

enum class ArgumentKind { kDos, kPath, kNoSuchPath };

struct DriveArgument {
  ArgumentKind kind = ArgumentKind::kDos;
  std::string path;  // kPath, kNoSuchPath: the word as it was given
  int error = 0;     // kNoSuchPath: why it names nothing (an errno value)
};

// 0 where a path names an existing file or folder, else the errno value
// that says why not.
using PathError = std::function<int(const std::string& path)>;

// The system's answer: stat(2) of the path.
int StatError(const std::string& path);

// word: the first argument of the command tail (empty for none).
DriveArgument ReadDriveArgument(std::string_view word, const PathError& path_error);

// How the tale starts: its command tail, or, where the argument is a path
// that cannot be a drive, the line that says why (the run then ends
// before the screen, with status 1).
struct TaleStart {
  std::string tail;
  std::string refusal;
};

// The arguments from argv[first] on, a relative path taken from the
// working directory. A path is opened now, as the drive
// asked for, and put on the letter DOS would have given it; the tail then
// names that letter ("A:") and keeps the words after the path.
TaleStart StartTale(int argc, char** argv, int first, const std::string& working_directory, DriveTable& table,
                    const PathError& path_error = StatError);

}  // namespace host
