// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Whether a file is a CFI floppy (FDCOPY's compressed floppy image). CFI
// has no magic number, so its layout is its mark: the file is wholly a run
// of tracks, each a 16-bit length and that many bytes of blocks (a 16-bit
// count of bytes that follow as they are or, with the top bit set, of times
// the one byte after it repeats), and every track unpacks to the same whole
// number of sectors. A raw volume fails at its first track (its jump and
// OEM name make no such blocks), so the walk costs a raw floppy one read.
#pragma once

#include "host/volumes/byte_source.h"

namespace host {

// source is open; a file larger than any floppy is never CFI.
bool LooksLikeCfi(ByteSource& source);

}  // namespace host
