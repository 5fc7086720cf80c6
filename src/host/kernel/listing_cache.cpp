// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/listing_cache.h"

namespace host {

ListingCache::Slot* ListingCache::Lookup(uint8_t drive, const std::string& key) {
  auto found = by_key_.find({drive, key});
  if (found == by_key_.end()) return nullptr;
  Slot& slot = slots_.at(found->second);
  Touch(slot);
  return &slot;
}

ListingCache::Slot* ListingCache::BySerial(uint32_t serial) {
  if (recent_ == nullptr || recent_->serial != serial) {
    auto found = slots_.find(serial);
    if (found == slots_.end()) return nullptr;
    recent_ = &found->second;
  }
  Touch(*recent_);
  return recent_;
}

void ListingCache::Erase(std::map<uint32_t, Slot>::iterator slot) {
  if (recent_ == &slot->second) recent_ = nullptr;
  held_entries_ -= slot->second.listing.entries.size();
  by_key_.erase({slot->second.drive, slot->second.key});
  slots_.erase(slot);
}

ListingCache::Slot& ListingCache::Insert(uint8_t drive, const std::string& key, Listing listing) {
  if (auto found = by_key_.find({drive, key}); found != by_key_.end()) {
    Erase(slots_.find(found->second));
  }
  size_t entries = listing.entries.size();
  while (!slots_.empty() &&
         (slots_.size() >= kMostListings || held_entries_ + entries > kMostEntries)) {
    auto oldest = slots_.begin();
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if (it->second.last_use < oldest->second.last_use) oldest = it;
    }
    Erase(oldest);
  }
  held_entries_ += entries;
  // Serial 0 names no listing, so it is skipped when the count wraps.
  if (next_serial_ == 0) ++next_serial_;
  uint32_t serial = next_serial_++;
  Slot& slot = slots_[serial];
  slot.serial = serial;
  slot.drive = drive;
  slot.key = key;
  slot.listing = std::move(listing);
  Touch(slot);
  by_key_[{drive, key}] = serial;
  return slot;
}

}  // namespace host
