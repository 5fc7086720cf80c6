// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the program does with a drive over a disk container, a CD-ROM image
// or a partitioned disk, for the fuzz targets: the input is a file in
// memory, mapped as one drive (the container recognised by its signature
// and read by its reader) or as a whole disk (its partitions lettered);
// each drive it gives is asked for its free space and walked whole. A
// damaged input may fail any access, as a damaged medium does, but never
// crash or hang.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fat_exercise.h"
#include "host/kernel/drive_table.h"

namespace fuzz {

inline void WalkDrives(host::DriveVolumes volumes) {
  std::vector<uint8_t> drives;
  for (int drive = 0; drive < host::kDriveCount; ++drive) {
    // Only the input's drives: never the host's own folders.
    if (volumes[drive] && volumes[drive]->HostRoot().empty()) drives.push_back(static_cast<uint8_t>(drive));
  }
  host::DosKernel kernel(std::move(volumes), "/");
  ThrowingHandler handler;
  kernel.SetCriticalErrorHandler(&handler);
  for (uint8_t drive : drives) {
    kernel.SelectDisk(drive);
    try {
      pc::DiskFree free = kernel.GetDiskFree(0);
      Check(free.free_clusters <= free.total_clusters, "more free clusters than clusters");
      WalkBudget budget;
      WalkDirectory(kernel, 0, budget);
    } catch (const KernelStop&) {
      // The drive failed, as a damaged medium may: the program would stop here.
    }
  }
}

// key: 'A' for one drive, '0' for a whole disk.
inline void ExerciseContainer(MemoryImage& image, const uint8_t* data, size_t size, char key) {
  image.Load(data, size);
  std::vector<std::string> problems;
  WalkDrives(host::MakeDriveVolumes({{key, image.path()}}, "/", &problems));
}

}  // namespace fuzz
