// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A listing out of memory on the page, built without exceptions: it ends
// as the page's standard containers end when they cannot grow.
#include <cstdlib>

#include "host/volumes/dos_entry.h"

namespace host {

void RunOutOfListingMemory() { std::abort(); }

}  // namespace host
