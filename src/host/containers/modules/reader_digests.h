// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The reader modules this program's build made, each by its file's name,
// size and SHA-256, written into the program when it is built
// (cmake/ReaderDigests.cmake): a module is loaded only when its file is
// that very file, so that a truncated one is never mapped and a foreign
// one's constructors never run. A format without a row is one the build
// left out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

struct ReaderDigest {
  const char* module;  // its file's name, "vhd.so"
  uint64_t size;
  const char* sha256;  // as sha256sum writes it
};

// The rows, and how many (the table itself never empty: its last row's
// module is null).
extern const ReaderDigest kReaderDigests[];

}  // namespace host
