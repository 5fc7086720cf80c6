// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The two censuses in the order the tale takes them, as one record. */
#include "survey/disk_census.h"

#include "survey/root_file_census.h"
#include "survey/root_subdirectory_census.h"

namespace vq {

DiskCensus TakeCensus(DosRoutines& routines) {
  FileCensus files = CountRootFiles(routines);
  SubdirectoryCensus subdirectories = CountRootSubdirectories(routines);
  return {files.root_entry_count,           files.hidden_file_count,
          files.system_file_count,          files.read_only_file_count,
          subdirectories.subdirectory_count, subdirectories.hidden_subdirectory_count};
}

}  // namespace vq
