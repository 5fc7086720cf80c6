#include "host/listing_cache.h"

namespace host {

ListingCache::Slot* ListingCache::Lookup(uint8_t drive, const std::string& key) {
  auto found = by_key_.find({drive, key});
  if (found == by_key_.end()) return nullptr;
  Slot& slot = slots_.at(found->second);
  Touch(slot);
  return &slot;
}

ListingCache::Slot* ListingCache::BySerial(uint32_t serial) {
  auto found = slots_.find(serial);
  if (found == slots_.end()) return nullptr;
  Touch(found->second);
  return &found->second;
}

ListingCache::Slot& ListingCache::Insert(uint8_t drive, const std::string& key, Listing listing) {
  if (auto found = by_key_.find({drive, key}); found != by_key_.end()) {
    slots_.erase(found->second);
    by_key_.erase(found);
  }
  while (slots_.size() >= kMostListings) {
    auto oldest = slots_.begin();
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if (it->second.last_use < oldest->second.last_use) oldest = it;
    }
    by_key_.erase({oldest->second.drive, oldest->second.key});
    slots_.erase(oldest);
  }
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
