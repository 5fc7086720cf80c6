// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Page one of the tale: the drive as a kingdom, its root files as the
 * king's subjects, and the system, read-only and hidden files among them. */
#pragma once

#include "screen/console.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"

namespace vq {

// Tells the page inside the page frame, which the driver has drawn with
// colour 2 in force. Leaves the cursor at row 22, column 1 with colour 26
// (the blinking marker's).
void TellPageOne(Console& console, const DriveContext& drive, const DiskCensus& census);

}  // namespace vq
