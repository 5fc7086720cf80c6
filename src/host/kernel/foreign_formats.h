// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The formats an image may be in that the program does not read (an NTFS
// or ext4 volume, a VirtualBox disk, a 7-Zip archive, ...), known by their
// signatures so that a drive that holds no FAT volume, partition table or
// CD-ROM can say what it holds instead.
#pragma once

#include <string>

#include "host/volumes/byte_source.h"

namespace host {

// "an NTFS volume", ...; empty when the bytes are none of these.
std::string ForeignFormatOf(ByteSource& image);

}  // namespace host
