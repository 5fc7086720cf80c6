// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Standard input, output and error as the program needs them at its start:
// open. A program started with one of them closed (`>&-`) would otherwise
// see the next file it opens (the signal event pipe, say) take that number,
// write the tale into its own pipe and read it back as key presses.
#pragma once

namespace host {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, the
// way nobody uses it (0 for writing, 1 and 2 for reading), so that every
// use of it still fails as on a closed one: a tale written to a closed
// standard output is a write error, never a success. Before anything else
// opens a file.
void OpenClosedStandardDescriptors();

}  // namespace host
