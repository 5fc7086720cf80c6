// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* GroupDigits over its table of widths: a length range is padded to the
 * range's width and cut into groups of three. */
#include "tale/group_digits.h"

#include <cstdint>

namespace vq {
namespace {

struct GroupingRange {
  int16_t shortest;
  int16_t longest;  // also the width the text is filled to
};

// Up to 15 digits: the most that a classic DOS drive's three 16-bit
// factors make (65535^3 = 281,462,092,005,375). Sixteen digits grouped
// would take 23 characters, more than page two's total-bytes row holds
// (21), so longer texts keep their bare digits.
constexpr GroupingRange kGroupingRanges[] = {
    {4, 6},
    {7, 9},
    {10, 12},
    {13, 15},
};

constexpr int kGroupSize = 3;
constexpr char kSeparator = ',';
constexpr char kFill = ' ';
// 15 digits and their four separators.
constexpr int kWidestGrouped = 19;

const GroupingRange* RangeFor(int length) {
  for (const GroupingRange& range : kGroupingRanges) {
    if (length >= range.shortest && length <= range.longest) return &range;
  }
  return nullptr;
}

}  // namespace

void GroupDigits(TextBuffer& text) {
  text.DropFirst();
  const GroupingRange* range = RangeFor(text.Length());
  if (range == nullptr) return;
  while (text.Length() < range->longest) {
    if (!text.Prepend(kFill)) return;  // a text shorter than 19: left as it is
  }

  Text<kWidestGrouped> grouped;
  for (int i = 0; i < text.Length(); ++i) {
    // At most 15 digits and their four separators: the appends fit.
    if (i > 0 && i % kGroupSize == 0) (void)grouped.Append(kSeparator);
    (void)grouped.Append(text[i]);
  }
  (void)text.Assign(grouped);  // fits: the text holds 19 characters
}

}  // namespace vq
