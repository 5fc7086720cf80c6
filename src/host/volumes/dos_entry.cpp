// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/dos_entry.h"

#include <bit>

#include "host/volumes/dos_attributes.h"

namespace host {
namespace {

constexpr uint32_t kEmptySlot = 0xFFFFFFFF;

}  // namespace

size_t FcbText(const Fcb& fcb, char* out) {
  // Asked for every entry a search finds: whole parts copied, the blanks
  // after them cut by the length.
  size_t base = 8;
  while (base > 0 && fcb[base - 1] == ' ') --base;
  std::memcpy(out, fcb.data(), 8);
  size_t extension = 3;
  while (extension > 0 && fcb[8 + extension - 1] == ' ') --extension;
  if (extension == 0) return base;
  out[base] = '.';
  std::memcpy(out + base + 1, fcb.data() + 8, 3);
  return base + 1 + extension;
}

ShortName ShortNameOf(const Fcb& fcb) {
  ShortName name;
  name.size_ = static_cast<uint8_t>(FcbText(fcb, name.text_));
  name.text_[name.size_] = '\0';
  return name;
}

uint32_t Listing::AddHostName(std::string_view name) {
  if (names.empty()) names.push_back('\0');
  if (name.empty()) return 0;
  auto place = static_cast<uint32_t>(names.size());
  names.append(name.data(), name.size());
  names.push_back('\0');
  return place;
}

void Listing::Index() {
  indexed_ = false;
  by_name_.clear();
}

void Listing::Build() const {
  // Twice the entries, a power of two: short probes, and the mask for free.
  size_t capacity = std::bit_ceil(entries.size() * 2 + 2);
  by_name_.assign(capacity, kEmptySlot);
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (entries[i].attributes & kVolumeLabel) continue;
    size_t slot = FcbHash{}(entries[i].fcb) & (capacity - 1);
    while (by_name_[slot] != kEmptySlot && entries[by_name_[slot]].fcb != entries[i].fcb) {
      slot = (slot + 1) & (capacity - 1);
    }
    // The first entry of a name keeps the slot.
    if (by_name_[slot] == kEmptySlot) by_name_[slot] = i;
  }
  indexed_ = true;
}

long Listing::Find(const Fcb& fcb) const {
  if (!indexed_) Build();
  size_t mask = by_name_.size() - 1;
  for (size_t slot = FcbHash{}(fcb) & mask; by_name_[slot] != kEmptySlot; slot = (slot + 1) & mask) {
    if (entries[by_name_[slot]].fcb == fcb) return static_cast<long>(by_name_[slot]);
  }
  return -1;
}

bool Listing::IsFirstOfItsName(size_t index) const {
  if (entries[index].attributes & kVolumeLabel) return false;
  if (names_unique) return true;
  return Find(entries[index].fcb) == static_cast<long>(index);
}

}  // namespace host
