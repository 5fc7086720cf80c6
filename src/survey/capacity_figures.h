// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The examined drive's size: the free-space query and the three byte
 * figures formed from it (one cluster, the free land, the whole land).
 * Page two makes their texts. */
#pragma once

#include <cstdint>

#include "dos/dos_services.h"
#include "survey/drive_context.h"

namespace vq {

struct CapacityFigures {
  // As the free-space query gives them; 64 bits wide so that a large
  // volume is told its true size.
  uint64_t free_clusters = 0;
  uint64_t total_clusters = 0;
  uint64_t bytes_per_sector = 0;
  uint64_t sectors_per_cluster = 0;
  // In double precision, as the page tells them.
  double cluster_bytes = 0;
  double free_bytes = 0;
  double total_bytes = 0;
};

// Queries the drive of the free-space drive text and fills the figures.
void MeasureCapacity(DosRoutines& routines, const DriveContext& drive, CapacityFigures& capacity);

}  // namespace vq
