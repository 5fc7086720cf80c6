// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The capacity step: the free-space query's four numbers and the byte
 * figures in double precision, formed from them once. */
#include "survey/capacity_figures.h"

namespace vq {

void MeasureCapacity(DosRoutines& routines, const DriveContext& drive, CapacityFigures& capacity) {
  capacity.free_clusters = 0;
  capacity.total_clusters = 0;
  capacity.bytes_per_sector = 0;
  capacity.sectors_per_cluster = 0;
  GetFreeSpace(routines, drive.free_space_drive, capacity.free_clusters, capacity.total_clusters,
               capacity.bytes_per_sector, capacity.sectors_per_cluster);

  capacity.cluster_bytes = static_cast<double>(capacity.bytes_per_sector) *
                           static_cast<double>(capacity.sectors_per_cluster);
  capacity.free_bytes = static_cast<double>(capacity.free_clusters) * capacity.cluster_bytes;
  capacity.total_bytes = static_cast<double>(capacity.total_clusters) * capacity.cluster_bytes;
}

}  // namespace vq
