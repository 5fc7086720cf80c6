// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The capacity step: the free-space query's four numbers and the byte
 * figures in double precision, formed from them once. */
#include "survey/capacity_figures.h"

namespace vq {

CapacityFigures MeasureCapacity(DosRoutines& routines, const DriveContext& drive) {
  CapacityFigures capacity;
  capacity.space = GetFreeSpace(routines, drive.free_space_drive);
  const pc::DiskFree& space = capacity.space;
  capacity.cluster_bytes = static_cast<double>(space.bytes_per_sector) *
                           static_cast<double>(space.sectors_per_cluster);
  capacity.free_bytes = static_cast<double>(space.free_clusters) * capacity.cluster_bytes;
  capacity.total_bytes = static_cast<double>(space.total_clusters) * capacity.cluster_bytes;
  return capacity;
}

}  // namespace vq
