// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The census of the current directory's subdirectories, and of the hidden
 * ones among them. */
#pragma once

#include <cstdint>

#include "dos/dos_services.h"

namespace vq {

struct SubdirectoryCensus {
  int32_t subdirectory_count = 0;
  int32_t hidden_subdirectory_count = 0;
};

// Counts the subdirectories of the current directory; "." and ".." leave
// the count as it was. The search is made first for plain files only;
// when that finds none the census ends at once with both counts 0.
SubdirectoryCensus CountRootSubdirectories(DosRoutines& routines);

}  // namespace vq
