// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A drive's image file as the disk it holds: the container recognised by its
// signature and read by its reader, or the file itself when it is a raw
// volume or disk. Everything is opened read-only.
#pragma once

#include <string>

#include "host/containers/container_format.h"
#include "host/containers/opened_disk.h"

namespace host {

OpenedDisk OpenContainer(const std::string& path);

// What the file is, read once when the drive is mapped: a raw image stays
// closed until its first use (so a floppy swapped in later still reads),
// a container is opened at once. Unreadable: the file could not be read
// now, and its first use will say why.
struct ImageKind {
  bool readable = false;
  ContainerFormat format = ContainerFormat::kRaw;
  bool iso9660 = false;  // a raw CD-ROM image
};
ImageKind SniffImage(const std::string& path);

}  // namespace host
