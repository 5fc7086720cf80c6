// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A listing out of memory, in a build with exceptions: the same error a
// standard container gives, which the last resort turns into a message.
#include <new>

#include "host/volumes/dos_entry.h"

namespace host {

void RunOutOfListingMemory() { throw std::bad_alloc(); }

}  // namespace host
