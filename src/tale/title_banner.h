// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The title banner on rows 1 to 3: three single frames holding the
 * program's title, the maker's line and, once the drive is known, the
 * active drive. */
#pragma once

#include "screen/frames.h"
#include "text/text.h"

namespace vq {

class Console;

// Draws the three frames and their texts.
void ShowTitleBanner(Console& console);
// Writes "Active Drive:  " and the active-drive text into the third frame.
void ShowActiveDrive(Console& console, TextView active_drive);

}  // namespace vq
