// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// How every file a drive needs is opened, the image itself and each file
// it names (a VHD's parent, a qcow2's backing file, a VMDK's extents): by
// the program, never by a library, and only as an image. The open never
// blocks (a FIFO without a writer would hold it for ever) and never takes
// a terminal; what it opened goes on only when it is a regular file or a
// block device, so a FIFO, a serial port or a folder named by a hostile
// image is refused before a byte is read from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/volumes/drive_problem.h"

namespace host {

struct ImageDescriptor {
  int fd = -1;             // open, blocking again, close-on-exec; -1 when not
  uint64_t size = 0;       // its bytes (a block device's too)
  int error = 0;           // errno of the open that failed
  const char* kind = nullptr;  // what it is instead of an image: "a FIFO", ...
};

ImageDescriptor OpenImageDescriptor(const std::string& path);

// What tells a file from another, or from itself once changed: the one it
// is (device, inode), its size, and the last change of its bytes and of
// anything about it (a write whose time was set back, a chmod), to the
// nanosecond; where it was found.
struct FileFacts {
  std::string path;
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_seconds = 0;
  int64_t modified_nanoseconds = 0;
  int64_t changed_seconds = 0;
  int64_t changed_nanoseconds = 0;
  bool operator==(const FileFacts&) const = default;
};

// The file at path as it now is (exists false where there is none).
FileFacts FactsOf(const std::string& path);

// While set, every file OpenImageDescriptor opens on this thread is noted
// in *notes, as it was when opened: a drive read ahead asks at its first
// use whether each file it read (a container's parents and extents with
// the image) is still as it was. nullptr ends the noting.
void NoteOpenedFiles(std::vector<FileFacts>* notes);

// Why OpenImageDescriptor failed, in the one table's words.
DriveProblem OpenProblem(const ImageDescriptor& opened);
// The same as a line that names the path first.
std::string OpenProblem(const std::string& path, const ImageDescriptor& opened);

}  // namespace host
