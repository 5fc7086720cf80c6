// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The attribute bits of a DOS directory entry (pc/find_record.h) as the
// volumes and the kernel name them.
#pragma once

#include <cstdint>

#include "pc/find_record.h"

namespace host {

using pc::kArchive;
using pc::kDirectory;
using pc::kHidden;
using pc::kReadOnly;
using pc::kSystem;
using pc::kVolumeLabel;

// The bits of DOS's own attribute byte; higher ones belong to other systems.
inline constexpr uint8_t kDosAttributeBits =
    kReadOnly | kHidden | kSystem | kVolumeLabel | kDirectory | kArchive;
static_assert(kDosAttributeBits == 0x3F);

}  // namespace host
