// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Everything the survey finds and the pages tell, in one record that the
 * driver owns and hands to each step by reference: filled once between
 * the set-up and page one, only read afterwards. */
#pragma once

#include <cstdint>

#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"

namespace vq {

struct TaleState {
  DriveContext drive;
  CapacityFigures capacity;
  DiskCensus census;
};

}  // namespace vq
