// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The help of the Windows console program: the options are the terminal
// build's (one table of words), the drives are Windows' own.
#pragma once

#include <string_view>

namespace windows {

std::string_view HelpText();

}  // namespace windows
