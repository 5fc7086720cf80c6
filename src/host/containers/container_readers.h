// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The reader of each container format, one file each. The readers that
// stand on a library are compiled in only where the library was found;
// without it the build takes a file of the same name from without/ whose
// reader says the format was left out. The path is the container's file.
// The host reaches those readers only through a table that who has them
// fills (UseLibraryReaders): the program with its loader of reader
// modules, the tests and fuzz targets with the readers linked in; so the
// host library never names them, and links without them.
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

// The library-backed readers this run has; an empty entry is a format the
// build left out, told as its stand-in tells it.
struct LibraryReaders {
  OpenedDisk (*vhd)(const std::string& path) = nullptr;
  OpenedDisk (*qcow)(const std::string& path) = nullptr;
  OpenedDisk (*vmdk)(const std::string& path) = nullptr;
  OpenedDisk (*archive)(const std::string& path) = nullptr;
  OpenedDisk (*floppy)(const std::string& path) = nullptr;
};

// The table OpenContainer reads from then on; before any drive is opened.
void UseLibraryReaders(const LibraryReaders& readers);
// The readers linked into this build, or their stand-ins
// (linked_readers.cpp, which goes with them).
LibraryReaders LinkedReaders();
// The program's own: each reader loaded from its module when first needed
// (modules/reader_loader.cpp).
LibraryReaders ReaderModules();

}  // namespace host
