// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Page two of the tale: the root's subdirectories as villages, the hidden
 * ones in the forests, and the drive's size, clusters and free space as
 * land; with the wipe that clears page one first. The page owns where its
 * three byte figures stand and the texts they get there. */
#pragma once

#include <cstdint>

#include "screen/console.h"
#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"

namespace vq {

enum class PageFigure : uint8_t { kTotalBytes, kClusterBytes, kFreeBytes };

// Where a figure's text begins on the page (its separating blank, if any,
// included) and the characters the row leaves it up to column 78, the
// frame's last inner column.
struct FigurePlace {
  PageFigure figure;
  int16_t row;
  int16_t column;
  int16_t room;
};

inline constexpr FigurePlace kFigurePlaces[] = {
    // Row 13 from column 3, with 55 characters of the sentence after it:
    // room for NumberText's widest, 21 characters with an exponent.
    {PageFigure::kTotalBytes, 13, 3, 21},
    // Row 14 from column 45 (its blank included), " clusters." after it.
    {PageFigure::kClusterBytes, 14, 45, 23},
    // Row 16 from column 63, where the page puts a blank before a digit:
    // 12 digits grouped fit, 13 grouped (19 characters) would not. Bare,
    // 15 digits fit; 16 and more, a petabyte free or more, do not.
    {PageFigure::kFreeBytes, 16, 63, 15},
};

// The text the page shows for a figure of that many bytes: NumberText of
// it, grouped by GroupDigits where the grouped form fits the figure's room;
// otherwise as GroupDigits leaves a text it does not group (the sign blank
// dropped, the rest as it stands). An exponent form is never grouped.
NumberString FigureText(PageFigure figure, double bytes);

// Wipes the page frame's text area row by row, 3 ticks apart, in the colour
// in force, then tells the page. Leaves the cursor at row 22, column 1 with
// colour 26 (the blinking marker's).
void TellPageTwo(Console& console, const DriveContext& drive, const DiskCensus& census,
                 const CapacityFigures& capacity);

}  // namespace vq
