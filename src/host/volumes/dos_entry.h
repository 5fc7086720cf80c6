// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// One directory as the kernel holds it: its entries in DOS's view (name,
// attributes, time, size) with what the drive needs to find each again,
// and an index by name for the queries that name an entry.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/volumes/dos_names.h"

namespace host {

struct DirEntry {
  std::string name;  // "NAME.EXT" or "NAME"
  Fcb fcb{};
  uint8_t attributes = 0;
  uint16_t time = 0;  // packed as DOS packs it
  uint16_t date = 0;
  uint32_t size = 0;
  std::string host_name;       // host-directory drives
  uint32_t first_cluster = 0;  // image drives
  // The file system keeps the attributes itself (a vfat mount, a
  // user.DOSATTRIB attribute) rather than their being made from the mode.
  bool stored_attributes = false;
};

struct FcbHash {
  size_t operator()(const Fcb& fcb) const {
    // FNV-1a over the eleven bytes.
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : fcb) hash = (hash ^ byte) * 1099511628211ull;
    return static_cast<size_t>(hash);
  }
};

struct Listing {
  std::vector<DirEntry> entries;

  // Builds the index; a name taken twice is found as its first entry.
  void Index();
  // The entry with this FCB form, the volume label excepted; -1 if none.
  long Find(const Fcb& fcb) const;

 private:
  std::unordered_map<Fcb, uint32_t, FcbHash> by_name_;
};

}  // namespace host
