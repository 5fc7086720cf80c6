// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/dos_entry.h"

#include <bit>

#include "host/volumes/dos_attributes.h"

namespace host {
namespace {

constexpr uint32_t kEmptySlot = 0xFFFFFFFF;

}  // namespace

HostName& HostName::operator=(const HostName& other) {
  if (this == &other) return *this;
  if (other.owned_) {
    *this = other.view();
  } else {
    Release();
    data_ = other.data_;
    size_ = other.size_;
  }
  return *this;
}

HostName& HostName::operator=(HostName&& other) noexcept {
  if (this == &other) return *this;
  Release();
  data_ = other.data_;
  size_ = other.size_;
  owned_ = other.owned_;
  other.data_ = nullptr;
  other.size_ = 0;
  other.owned_ = false;
  return *this;
}

HostName& HostName::operator=(std::string_view text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  Release();
  data_ = copy;
  size_ = static_cast<uint32_t>(text.size());
  owned_ = true;
  return *this;
}

void HostName::Borrow(std::string_view text) {
  Release();
  data_ = text.data();
  size_ = static_cast<uint32_t>(text.size());
}

void HostName::Release() {
  if (owned_) delete[] data_;
  data_ = nullptr;
  size_ = 0;
  owned_ = false;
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
