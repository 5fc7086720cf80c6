// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The reader of each container format, one file each. The readers that
// stand on a library are compiled in only where the library was found;
// without it the build takes a file of the same name from without/ whose
// reader says the format was left out. The path is the container's file.
#pragma once

#include <string>

#include "host/containers/opened_disk.h"

namespace host {

// How the user is told of the formats the floppy reader (libdsk) reads.
inline constexpr char kFloppyFormats[] = "TeleDisk, CopyQM and CFI floppy";

OpenedDisk OpenVhd(const std::string& path);      // VHD and VHDX (libvhdi)
OpenedDisk OpenQcow(const std::string& path);     // qcow and qcow2 (libqcow)
OpenedDisk OpenVmdk(const std::string& path);     // VMDK (libvmdk)
OpenedDisk OpenArchive(const std::string& path);  // zip, gzip, xz, bzip2 (libarchive)
OpenedDisk OpenImageDisk(const std::string& path);  // ImageDisk .IMD (a reader of its own)
OpenedDisk OpenFloppyImage(const std::string& path);  // TeleDisk, CopyQM, CFI (libdsk)

}  // namespace host
