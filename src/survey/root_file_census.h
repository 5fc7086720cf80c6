// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The census of the current directory's entries: all of them, and the
 * hidden, system and read-only files among them. */
#pragma once

#include <cstdint>

#include "dos/dos_services.h"

namespace vq {

struct FileCensus {
  int32_t root_entry_count = 0;
  int32_t hidden_file_count = 0;
  int32_t system_file_count = 0;
  int32_t read_only_file_count = 0;
};

// Counts the entries of the current directory. The search is made first
// for plain files only; when that finds none the census ends at once and
// every count is 0.
FileCensus CountRootFiles(DosRoutines& routines);

}  // namespace vq
