// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The capacity step: figures in double precision, whole numbers that stay
 * exact, then their texts grouped once each where page two has room for
 * the grouped form. */
#include "survey/capacity_figures.h"

#include "survey/group_digits.h"

namespace vq {
namespace {

// From here on NumberText gives a figure with an exponent ("1.5D+16").
// GroupDigits goes by the length alone and would put commas into it.
constexpr double kFirstFigureWithExponent = 1e16;

// Each text with the figure it tells and the characters page two's row
// leaves it up to column 78, the frame's last inner column. A grouped text
// wider than that keeps its bare digits instead, so that the row does not
// run into the frame. The page's tests hold these to the page's rows.
struct FigureText {
  double CapacityFigures::*figure;
  NumberString CapacityFigures::*text;
  int16_t room;
};

// Free, total, cluster: the order in which they are grouped.
constexpr FigureText kFigureTexts[] = {
    // Row 16 from column 63, where the page puts a blank before a digit:
    // 12 digits grouped fit, 13 grouped (19 characters) would not. Bare,
    // 15 digits fit; 16 and more, a petabyte free or more, do not.
    {&CapacityFigures::free_bytes, &CapacityFigures::free_bytes_text, 15},
    // Row 13 from column 3, with 55 characters of the sentence after it:
    // room for NumberText's widest, 21 characters with an exponent.
    {&CapacityFigures::total_bytes, &CapacityFigures::total_bytes_text, 21},
    // Row 14 from column 45 (its blank included), " clusters." after it.
    {&CapacityFigures::cluster_bytes, &CapacityFigures::cluster_bytes_text, 23},
};

// NumberText of the figure, grouped when the grouped form is one to tell
// and fits; otherwise as GroupDigits leaves a text it does not group: the
// sign blank dropped, the rest as it stands.
void TellFigure(double figure, TextBuffer& text, int16_t room) {
  text.Assign(NumberText(figure));
  NumberString grouped(text.View());
  GroupDigits(grouped);
  if (figure < kFirstFigureWithExponent && grouped.Length() <= room) {
    text.Assign(grouped);
  } else {
    text.DropFirst();
  }
}

}  // namespace

void MeasureCapacity(DosRoutines& routines, const DriveContext& drive, CapacityFigures& capacity) {
  capacity.free_clusters = 0;
  capacity.total_clusters = 0;
  capacity.bytes_per_sector = 0;
  capacity.sectors_per_cluster = 0;
  GetFreeSpace(routines, drive.free_space_drive, capacity.free_clusters, capacity.total_clusters,
               capacity.bytes_per_sector, capacity.sectors_per_cluster);

  capacity.cluster_bytes = static_cast<double>(capacity.bytes_per_sector) *
                           static_cast<double>(capacity.sectors_per_cluster);
  capacity.free_bytes = static_cast<double>(capacity.free_clusters) * capacity.cluster_bytes;
  capacity.total_bytes = static_cast<double>(capacity.total_clusters) * capacity.cluster_bytes;

  for (const FigureText& figure_text : kFigureTexts) {
    TellFigure(capacity.*figure_text.figure, capacity.*figure_text.text, figure_text.room);
  }
}

}  // namespace vq
