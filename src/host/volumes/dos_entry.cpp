// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/dos_entry.h"

#include "host/volumes/dos_attributes.h"

namespace host {
void Listing::Index() {
  by_name_.clear();
  by_name_.reserve(entries.size());
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (entries[i].attributes & kVolumeLabel) continue;
    by_name_.try_emplace(entries[i].fcb, i);
  }
}

long Listing::Find(const Fcb& fcb) const {
  auto found = by_name_.find(fcb);
  return found == by_name_.end() ? -1 : static_cast<long>(found->second);
}

}  // namespace host
