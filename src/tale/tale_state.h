// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Everything the survey finds and the pages tell, in one record that the
 * driver owns and hands to each step by reference: filled once between
 * the set-up and page one, only read afterwards. The one frame box and
 * the one pause count of the tale live here too. */
#pragma once

#include <cstdint>

#include "screen/frames.h"
#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"

namespace vq {

struct TaleState {
  DriveContext drive;
  CapacityFigures capacity;
  DiskCensus census;
  // Overwritten before every frame the driver draws.
  BoxSpec box{};
  // Handed to WaitSeconds and WaitTicks; page two sets it to 3 for its wipe.
  int16_t pause_count = 0;
};

}  // namespace vq
