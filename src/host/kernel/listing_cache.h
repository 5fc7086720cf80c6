// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The directories the kernel has read, each under a serial number that a
// search state can name. A directory is listed once and its later
// searches and attribute queries are answered from here; the oldest
// listings give way when too many are held.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "host/volumes/dos_entry.h"

namespace host {

class ListingCache {
 public:
  struct Slot {
    uint32_t serial = 0;
    uint8_t drive = 0;  // 0 = A:
    std::string key;
    Listing listing;
    uint64_t last_use = 0;
  };

  ListingCache() = default;
  // recent_ points into slots_, which a copy would not share and a moved
  // cache would keep pointing at.
  ListingCache(const ListingCache&) = delete;
  ListingCache& operator=(const ListingCache&) = delete;

  // nullptr when the directory is not held. A slot stays valid until the
  // next Insert.
  Slot* Lookup(uint8_t drive, const std::string& key);
  Slot* BySerial(uint32_t serial);
  Slot& Insert(uint8_t drive, const std::string& key, Listing listing);

 private:
  static constexpr size_t kMostListings = 32;
  // Entries of all listings together; the newest listing stays whatever
  // its size.
  static constexpr size_t kMostEntries = 2000000;

  void Touch(Slot& slot) { slot.last_use = ++clock_; }
  void Erase(std::map<uint32_t, Slot>::iterator slot);

  std::map<uint32_t, Slot> slots_;
  // The slot BySerial gave last: a search asks for the same one at every
  // step, and the census once more for every entry it finds.
  Slot* recent_ = nullptr;
  std::map<std::pair<uint8_t, std::string>, uint32_t> by_key_;
  size_t held_entries_ = 0;
  uint32_t next_serial_ = 1;
  uint64_t clock_ = 0;
};

}  // namespace host
