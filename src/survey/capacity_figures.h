// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The examined drive's size: the free-space query and the three byte
 * figures formed from it (one cluster, the free land, the whole land).
 * Page two makes their texts. */
#pragma once

#include <cstdint>

#include "dos/dos_services.h"
#include "pc/dos.h"
#include "survey/drive_context.h"

namespace vq {

struct CapacityFigures {
  // As the free-space query gives it; 64 bits wide so that a large volume
  // is told its true size.
  pc::DiskFree space;
  // In double precision, as the page tells them.
  double cluster_bytes = 0;
  double free_bytes = 0;
  double total_bytes = 0;
};

// Queries the drive of the free-space drive text and forms the figures.
CapacityFigures MeasureCapacity(DosRoutines& routines, const DriveContext& drive);

}  // namespace vq
