// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The image the tale will survey, read ahead: opened on a thread of its
// own from the moment the drive is known, its root listed and its FAT's
// free clusters counted (a large FAT32's tens of megabytes) while the
// opening and title screens wait. The drive's first use takes what was
// read only where the image, and every other file the drive read (a
// container's parents, backing files and extents), is still the file it
// read: the same one (device, inode), the same size and the same times of
// change to the nanosecond, each changed last before the tick of the
// clock the file system stamps with that the work began in; otherwise
// what was read is dropped and the
// drive is opened then, as it always was, so an image cut, rewritten,
// replaced or removed meanwhile is read as it then is. A problem found
// ahead is told at the first use, as it would have been found then; the
// root listing and the free count are handed out, once each, only while
// the file still is what was read. Nothing is written, and a block device
// (whose file says nothing of a change to its medium) is read when asked.
#pragma once

#include <memory>

#include "host/volumes/volume.h"

namespace host {

// The volume the kernel uses for the drive the tale will survey: a host
// folder's read ahead (host/folders/read_ahead_volume), a mapped image's
// opening begun ahead, any other as it is.
std::unique_ptr<Volume> ReadDriveAhead(std::unique_ptr<Volume> volume);

}  // namespace host
