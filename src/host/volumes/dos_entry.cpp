// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/dos_entry.h"

#include <bit>

#include "host/volumes/dos_attributes.h"

namespace host {
namespace {

constexpr uint64_t kBlanks = 0x2020202020202020ull;

// How many of the first count bytes of a part are left once the blanks
// after the last other byte are cut: the parts read as one number each,
// the bytes that are no blank found by one count of leading zeros.
size_t TrimmedLength(uint64_t part_little_endian) {
  uint64_t others = part_little_endian ^ kBlanks;
  if (others == 0) return 0;
  return static_cast<size_t>(64 - std::countl_zero(others) + 7) / 8;
}

// The first count bytes of a part in the low bytes of a number, the rest
// blanks. Made from the bytes in a register: copied over blanks in memory
// and read back whole, the number would wait for the narrower writes
// before it could be read, twice for every entry a search finds.
uint64_t PartAsNumber(const uint8_t* bytes, size_t count) {
  uint64_t part = 0;
  if (count == 8) {
    std::memcpy(&part, bytes, 8);
    if constexpr (std::endian::native == std::endian::big) part = __builtin_bswap64(part);
    return part;
  }
  for (size_t i = 0; i < 8; ++i) part |= uint64_t{i < count ? bytes[i] : uint8_t{' '}} << (8 * i);
  return part;
}

}  // namespace

size_t FcbText(const Fcb& fcb, char* out) {
  // Asked for every entry a search finds: whole parts copied, the blanks
  // after them cut by the length, without a branch for each byte.
  size_t base = TrimmedLength(PartAsNumber(fcb.data(), 8));
  size_t extension = TrimmedLength(PartAsNumber(fcb.data() + 8, 3));
  std::memcpy(out, fcb.data(), 8);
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
  by_name_ = FcbTable();
}

namespace {

struct EntryFcbs {
  const GrowingArray<DirEntry>* entries;
  const Fcb& operator()(size_t index) const { return (*entries)[index].fcb; }
};

}  // namespace

void Listing::Build() const {
  by_name_ = FcbTable(entries.size(), entries.size());
  // The first entry of a name keeps it.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!(entries[i].attributes & kVolumeLabel)) by_name_.Add(entries[i].fcb, i, EntryFcbs{&entries});
  }
  indexed_ = true;
}

long Listing::Find(const Fcb& fcb) const {
  if (!indexed_) Build();
  return by_name_.Find(fcb, EntryFcbs{&entries});
}

bool Listing::IsFirstOfItsName(size_t index) const {
  if (entries[index].attributes & kVolumeLabel) return false;
  if (names_unique) return true;
  return Find(entries[index].fcb) == static_cast<long>(index);
}

}  // namespace host
