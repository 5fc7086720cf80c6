// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Who made the program and where to reach them: the texts that the title
 * banner, the opening screen and the closing screen show, in one place. */
#pragma once

#include "text/text.h"

namespace vq {

inline constexpr TextView kMakerName = "Hollowmere";
// Follows the maker's name on the title banner: ten characters, two blanks first.
inline constexpr TextView kMakerNotice = "  Software";
// The maker's support bulletin board and its telephone number.
inline constexpr TextView kBoardName = "ORVA";
inline constexpr TextView kBoardAreaCode = "555";
inline constexpr TextView kBoardExchange = "555";
inline constexpr TextView kBoardLine = "0142";

}  // namespace vq
