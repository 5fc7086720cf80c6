// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* What both censuses share: the pattern and the two attribute masks of
 * their searches, and the name text each found entry is read into. */
#pragma once

#include <cstdint>

#include "text/text.h"

namespace vq {

// Every entry of the current directory; the NUL is the one DOS needs.
inline constexpr TextView kCensusPattern{"*.*\0", 4};
// Plain files only.
inline constexpr uint16_t kPlainFilesMask = 0x00;
// Plain, hidden and system files and directories.
inline constexpr uint16_t kAllEntriesMask = 0x16;
// Twelve blanks that FoundName overwrites, and room for the NUL.
inline constexpr int kNameBlanks = 12;
using CensusNameText = Text<kNameBlanks + 1>;

}  // namespace vq
