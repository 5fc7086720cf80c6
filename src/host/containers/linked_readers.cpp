// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The readers linked into a build that holds them (the tests, the fuzz and
// bench programs): each library's reader, or where its library was not
// found the stand-in of the same name from without/.
#include "host/containers/container_readers.h"

namespace host {

LibraryReaders LinkedReaders() { return {OpenVhd, OpenQcow, OpenVmdk, OpenArchive, OpenFloppyImage}; }

}  // namespace host
