// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The reader a build without the library has: the image is refused with a
// line that names what was left out.
#include "host/containers/container_readers.h"

namespace host {

OpenedDisk OpenFloppyImage(const std::string&) { return OpenedDisk::LeftOut(kFloppyFormats); }

}  // namespace host
