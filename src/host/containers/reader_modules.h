// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The readers that stand on a library are built as modules of their own
// (cmake/Containers.cmake), which the program loads only when a drive's
// image is of their format: a tale of a folder or a raw image then maps
// none of the libraries (five to eight of them each, with theirs), which
// took 5 ms and 2.5 MB of every run. This is what a module holds, as the
// program looks for it by name: its version, which must be the program's,
// and the entry of its one reader. The readers compiled into a program
// (the tests, the fuzz and bench builds) define the same entries unused.
#pragma once

#include <string>

#include "host/containers/opened_disk.h"

extern "C" {

// The version the module was built as (cmake/Version.cmake).
[[gnu::visibility("default")]] const char* volquill_reader_version();

// One reader each: the disk in the container at path, or why not.
[[gnu::visibility("default")]] void volquill_open_vhd(const std::string& path, host::OpenedDisk& opened);
[[gnu::visibility("default")]] void volquill_open_qcow(const std::string& path, host::OpenedDisk& opened);
[[gnu::visibility("default")]] void volquill_open_vmdk(const std::string& path, host::OpenedDisk& opened);
[[gnu::visibility("default")]] void volquill_open_archive(const std::string& path, host::OpenedDisk& opened);
[[gnu::visibility("default")]] void volquill_open_dsk(const std::string& path, host::OpenedDisk& opened);

}
