// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The opening notice screen: a field of random coloured specks, the header
 * line, the program's name and the thank-you note in two red frames, the
 * version line, and five seconds to read them. */
#pragma once

#include "screen/console.h"

namespace vq {

// Draws the screen and returns after its pause, with colour 15 in force and
// the cursor at row 24, column 1. Starts at the same time of day (to the
// minute's second digit and the second) draw the same speck field.
void ShowOpeningScreen(Console& console);

}  // namespace vq
