// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Processors whose SHA instructions the program does not use: sha256.cpp
// compresses every block itself.
#include "host/containers/modules/sha256_blocks.h"

namespace host {

bool CompressOnProcessor(uint32_t (&)[8], const uint8_t*, size_t) { return false; }

}  // namespace host
