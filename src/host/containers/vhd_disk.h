// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Fixed and dynamic VHDs, read by the program itself rather than through
// libvhdi. libvhdi exists and still reads the rest (vhd_source.cpp), but
// as Debian 12 ships it, it makes of each allocated block's sector bitmap
// one range per sector and finds a sector by walking those ranges from
// the block's first: reading a 2 MiB block costs some eight million
// steps, and a whole run over a dynamic VHD of a 2 GiB FAT32 volume took
// twelve times the CPU of its raw image. The two plain kinds are small
// enough to read here: a fixed VHD is the raw disk with a footer after it;
// a dynamic one is a footer, a header, a table of blocks and the blocks,
// each a sector bitmap and the block's sectors. Read here, a VHD also
// needs no reader module, and its blocks are read from several threads at
// once as a raw image's are.
//
// A differencing disk (whose sectors may be its parent's), a VHD whose
// footer or header does not check and a layout this reader does not know
// are left to libvhdi, as every VHD was before.
#pragma once

#include <memory>

#include "host/containers/opened_disk.h"
#include "host/volumes/image_file.h"

namespace host {

// The disk of the VHD in file (open, its format known by its signature):
// true, with opened its disk or why the VHD is damaged; or false, with
// file and opened untouched, for a VHD this reader leaves to libvhdi.
bool OpenPlainVhd(std::unique_ptr<ImageFile>& file, OpenedDisk& opened);

// Whether the VHD in file is a differencing disk that Debian 12's libvhdi
// reads wrongly: in a bitmap byte with a set bit, it takes every sector
// after that bit for the child's own, and so reads the child's bytes
// where the parent's belong. The bytes it reads rightly are some clear
// bits then set ones (00h, 01h, 03h ... FFh); a sector written alone
// leaves others. Such a disk is refused by name rather than read wrong.
bool LibvhdiMisreadsDifferencing(ImageFile& file);

}  // namespace host
