// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The counts of the root directory's entries that the two pages tell.
 * 32 bits wide: a host directory can hold more entries than a 16-bit count
 * can tell. */
#pragma once

#include <cstdint>

#include "dos/dos_services.h"

namespace vq {

struct DiskCensus {
  // The file census.
  int32_t root_entry_count = 0;
  int32_t hidden_file_count = 0;
  int32_t system_file_count = 0;
  int32_t read_only_file_count = 0;
  // The subdirectory census.
  int32_t subdirectory_count = 0;
  int32_t hidden_subdirectory_count = 0;
};

// Both censuses of the current directory, the file census first.
DiskCensus TakeCensus(DosRoutines& routines);

}  // namespace vq
