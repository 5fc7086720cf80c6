// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Thousands separators for the byte figures that page two tells: the one
 * grouping rule, which page two and the tests' expected screens share. */
#pragma once

#include "text/text.h"

namespace vq {

// Drops the text's first character (the sign blank of NumberText), then
// groups what remains in threes with ",". A short leading group is filled
// with blanks in front, so each range of lengths has one width: 4-6
// characters give 7, 7-9 give 11, 10-12 give 15, 13-15 give 19; 1-3 and 16
// or more stay as they are. Only the length counts, never the characters.
// The text holds 19 characters at least.
void GroupDigits(TextBuffer& text);

}  // namespace vq
