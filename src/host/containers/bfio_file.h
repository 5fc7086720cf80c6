// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A file of a disk container as libvhdi, libqcow and libvmdk read it: a
// libbfio handle over a file the program opened itself (as an image only,
// host/volumes/image_open.h), so that no library opens a path; every file
// of a chain (a parent, a backing file, an extent) comes this way. Reads
// are served from a block of the file read at once: the libraries read a
// sector or a table entry at a time, thousands of reads that become a few.
// Compiled with the readers that need it (cmake/Containers.cmake), as it needs
// libbfio's headers.
#pragma once

#include <libbfio.h>

#include <string>

#include "host/volumes/image_open.h"

namespace host {

// How a read that runs past the file's end is answered: short, as a file
// answers, or filled with zeros (qcow, as QEMU reads a file cut short).
// With zeros, the handle also says the file is larger than it is, by the
// largest cluster and more, so that no cluster a library sizes by the
// file is ever short; a read that begins at or past the real end fails.
enum class PastTheEnd : uint8_t { kShort, kZeros };

// Bytes of the file that read as zeros (none where from == to): a header's
// fields a library must not see.
struct Blank {
  uint64_t from = 0;
  uint64_t to = 0;
};

struct BfioFile {
  libbfio_handle_t* handle = nullptr;  // open for reading; null when not
  DriveProblem problem;                // then why not
};

BfioFile OpenBfioFile(const std::string& path, PastTheEnd past);
// The same over a file already opened as an image, whose descriptor the
// handle then owns (closed here when the handle cannot be made).
BfioFile WrapBfioFile(const std::string& path, const ImageDescriptor& opened, PastTheEnd past, Blank blank = {});

// Frees a handle OpenBfioFile gave, and closes its file.
void FreeBfioHandle(libbfio_handle_t*& handle);

}  // namespace host
