// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/folders/name_block.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <span>

namespace host {
namespace {

// Eight bytes of a name from depth on as one big-endian number (those
// past its end read as 0, which no name holds), so that comparing numbers
// compares bytes. The block keeps kSpareBytes past its last name, so the
// eight are read at once and those past the end masked off.
uint64_t EightBytesAt(const char* name, size_t length, size_t depth) {
  if (depth >= length) return 0;
  uint64_t chunk = 0;
  std::memcpy(&chunk, name + depth, 8);
  if constexpr (std::endian::native == std::endian::little) chunk = __builtin_bswap64(chunk);
  size_t left = length - depth;
  if (left < 8) chunk &= ~uint64_t{0} << (8 * (8 - left));
  return chunk;
}

// How many bytes from depth on every name of the run shares: a run of
// names that begin alike ("IMG_2019...", "long name number ...") is then
// sorted by the bytes where they differ, not sorted again for each eight
// alike. Each name is at least depth long.
size_t SharedLength(std::span<const NamePlace> keys, const char* block, size_t depth) {
  const char* first = block + keys[0].offset + depth;
  size_t shared = keys[0].length - depth;
  for (size_t k = 1; k < keys.size() && shared != 0; ++k) {
    const char* name = block + keys[k].offset + depth;
    size_t most = std::min<size_t>(shared, keys[k].length - depth);
    size_t same = 0;
    while (same < most && name[same] == first[same]) ++same;
    shared = same;
  }
  return shared;
}

// Sorts by the eight bytes at depth, then each run that shares them by
// the next eight. Names alike in a run's eight bytes all reach to depth + 8
// (a shorter one would hold a 0 where the others hold a byte); two that
// end there are the same name, which a damaged file system may list twice,
// and are left as they are.
void SortFrom(std::span<NamePlace> keys, const char* block, size_t depth) {
  depth += SharedLength(keys, block, depth);
  for (NamePlace& key : keys) key.chunk = EightBytesAt(block + key.offset, key.length, depth);
  std::sort(keys.begin(), keys.end(), [](const NamePlace& a, const NamePlace& b) { return a.chunk < b.chunk; });
  for (size_t first = 0; first < keys.size();) {
    size_t end = first + 1;
    bool longer = keys[first].length > depth + 8;
    while (end < keys.size() && keys[end].chunk == keys[first].chunk) {
      longer = longer || keys[end].length > depth + 8;
      ++end;
    }
    if (end - first > 1 && longer) SortFrom(keys.subspan(first, end - first), block, depth + 8);
    first = end;
  }
}

}  // namespace

void NameBlock::Add(uint8_t type, std::string_view name) {
  size_t need = size + name.size() + 2 + kSpareBytes;
  if (need > capacity) {
    size_t grown = std::max(need, capacity * 2 + 4096);
    std::unique_ptr<char[]> bigger(new char[grown]);
    if (size != 0) std::memcpy(bigger.get(), bytes.get(), size);
    bytes = std::move(bigger);
    capacity = grown;
  }
  bytes[size++] = static_cast<char>(type);
  std::memcpy(bytes.get() + size, name.data(), name.size());
  size += name.size();
  bytes[size++] = '\0';
  std::memset(bytes.get() + size, 0, kSpareBytes);
  ++count;
}

Status ReadNames(DIR* dir, NameBlock& names) {
  for (;;) {
    errno = 0;
    dirent* item = readdir(dir);
    if (item == nullptr) break;
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    names.Add(item->d_type, name);
  }
  if (errno != 0) return Status::Fault(FaultFromErrno(errno));
  return {};
}

std::vector<NamePlace> InByteOrder(const NameBlock& names) {
  std::vector<NamePlace> places;
  if (names.count == 0) return places;
  places.reserve(names.count);
  const char* block = names.bytes.get();
  for (size_t at = 0; at < names.size;) {
    size_t length = std::strlen(block + at + 1);
    places.push_back(NamePlace{static_cast<uint32_t>(at + 1), static_cast<uint32_t>(length)});
    at += length + 2;
  }
  SortFrom(places, block, 0);
  return places;
}

}  // namespace host
