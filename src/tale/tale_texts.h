// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The texts that both pages of the tale tell, one constant each. */
#pragma once

#include "text/text.h"

namespace vq {

inline constexpr TextView kFilesText = "FILES";
inline constexpr TextView kFullStopText = ".";
inline constexpr TextView kWereCalledText = "were called ";
inline constexpr TextView kNoText = "no";

}  // namespace vq
