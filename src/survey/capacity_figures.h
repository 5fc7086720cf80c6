// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The examined drive's size: the free-space query and the three byte
 * figures formed from it (one cluster, the free land, the whole land), as
 * the grouped decimal texts that page two tells. */
#pragma once

#include <cstdint>

#include "dos/dos_services.h"
#include "screen/console.h"
#include "survey/drive_context.h"

namespace vq {

struct CapacityFigures {
  // As the free-space query gives them; 64 bits wide so that a large
  // volume is told its true size.
  uint64_t free_clusters = 0;
  uint64_t total_clusters = 0;
  uint64_t bytes_per_sector = 0;
  uint64_t sectors_per_cluster = 0;
  double cluster_bytes = 0;
  double free_bytes = 0;
  double total_bytes = 0;
  // NumberText of each figure, grouped where page two's row has room for
  // the grouped form: what page two reads.
  NumberString free_bytes_text;
  NumberString total_bytes_text;
  NumberString cluster_bytes_text;
};

// Queries the drive of the free-space drive text and fills the figures.
void MeasureCapacity(DosRoutines& routines, const DriveContext& drive, CapacityFigures& capacity);

}  // namespace vq
