// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Page two of the tale: the root's subdirectories as villages, the hidden
 * ones in the forests, and the drive's size, clusters and free space as
 * land; with the wipe that clears page one first. */
#pragma once

#include <cstdint>

#include "screen/console.h"
#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"

namespace vq {

// Wipes the page frame's text area row by row, 3 ticks apart, in the colour
// in force, then tells the page. pause_count is left at 3. Leaves the cursor
// at row 22, column 1 with colour 26 (the blinking marker's).
void TellPageTwo(Console& console, const DriveContext& drive, const DiskCensus& census,
                 const CapacityFigures& capacity, int16_t& pause_count);

}  // namespace vq
