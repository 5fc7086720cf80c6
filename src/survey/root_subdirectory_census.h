// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The census of the current directory's subdirectories, and of the hidden
 * ones among them. */
#pragma once

#include <cstdint>

#include "dos/dos_services.h"

namespace vq {

// Raises the counters for each subdirectory of the current directory;
// "." and ".." leave them as they were. The search is made first for plain
// files only; when that finds none the census ends at once.
void CountRootSubdirectories(DosRoutines& routines, int32_t& subdirectory_count,
                             int32_t& hidden_subdirectory_count);

}  // namespace vq
