// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The closing screen: the thank-you line and the maker's support board. */
#pragma once

namespace vq {

class Console;

// Leaves the cursor at row 5, column 1 in red.
void ShowClosingScreen(Console& console);

}  // namespace vq
