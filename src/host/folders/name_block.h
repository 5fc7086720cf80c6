// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The names of one host directory as its listing reads them: one block of
// NUL-ended names, each after a byte of its listed type, and their order
// as bytes. A directory of a hundred thousand names is sorted here, so the
// sort moves small keys rather than entries, and compares eight bytes at a
// time: names that share a long beginning ("IMG_2019...") cost a few
// passes over that beginning, not a string comparison each time.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/volumes/drive_status.h"

namespace host {

struct NameBlock {
  // Bytes the block always holds past its last name, which a read of
  // eight bytes at a time may take in.
  static constexpr size_t kSpareBytes = 8;

  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  size_t capacity = 0;
  size_t count = 0;

  void Add(uint8_t type, std::string_view name);
};

// Every name of the directory but "." and "..".
Status ReadNames(DIR* dir, NameBlock& names);

// Where a name stands in its block.
struct NamePlace {
  uint32_t offset = 0;  // of its first byte; its type byte is just before
  uint32_t length = 0;
  // Eight of its bytes as the sort last compared them: the sort's own.
  uint64_t chunk = 0;

  std::string_view In(const NameBlock& names) const { return {names.bytes.get() + offset, length}; }
  uint8_t TypeIn(const NameBlock& names) const { return static_cast<uint8_t>(names.bytes[offset - 1]); }
};

// The names of the block in byte order.
std::vector<NamePlace> InByteOrder(const NameBlock& names);

}  // namespace host
