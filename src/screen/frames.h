// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Rectangular frames of code page 437 box-drawing characters, drawn
 * through the console in the colour it holds. They do not clear their
 * inside, and leave the cursor on the bottom-right corner. */
#pragma once

#include <cstdint>

namespace vq {

class Console;

// The rows and columns of a frame's edges, 1-based.
struct BoxSpec {
  int16_t top;
  int16_t bottom;
  int16_t left;
  int16_t right;
};

void DrawDoubleFrame(Console& console, const BoxSpec& box);
void DrawSingleFrame(Console& console, const BoxSpec& box);

}  // namespace vq
