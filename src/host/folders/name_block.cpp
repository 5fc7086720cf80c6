// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/folders/name_block.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

namespace host {
namespace {

// Bytes the names always hold past the last one's NUL, which a read of
// eight bytes at a time may take in.
constexpr size_t kSpareBytes = 8;

// An entry's host name, NUL-ended, with eight readable bytes past its
// end: in the listing's names, or made from the FCB form into room.
class NameText {
 public:
  NameText(const Listing& listing, const DirEntry& entry) {
    if (entry.place == Listing::kHostNameIsDosName) std::memset(room_, 0, sizeof room_);
    text_ = listing.HostNameIn(entry, room_);
  }
  NameText(const NameText&) = delete;
  NameText& operator=(const NameText&) = delete;

  const char* get() const { return text_; }

 private:
  // Room for a name made from its FCB form and eight bytes past its NUL.
  char room_[ShortName::kCapacity + 1 + kSpareBytes];
  const char* text_ = nullptr;
};

// Until the probe fills them, an entry's time, date and size hold the
// sort's key: their eight bytes, side by side in the record, as one
// number in the machine's order, so that the sort reads it in one load.
constexpr size_t kKeyAt = offsetof(DirEntry, time);
static_assert(offsetof(DirEntry, date) == kKeyAt + 2 && offsetof(DirEntry, size) == kKeyAt + 4,
              "the key's eight bytes lie side by side");

void SetKey(DirEntry& entry, uint64_t key) { std::memcpy(reinterpret_cast<char*>(&entry) + kKeyAt, &key, 8); }

uint64_t KeyOf(const DirEntry& entry) {
  uint64_t key;
  std::memcpy(&key, reinterpret_cast<const char*>(&entry) + kKeyAt, 8);
  return key;
}

// Eight bytes of a name from depth on as one big-endian number, those
// from its NUL on read as 0 (which no name holds), so that comparing
// numbers compares bytes. The name is at least depth long, and eight
// bytes past its NUL can be read.
uint64_t EightBytesAt(const char* name, size_t depth) {
  uint64_t chunk = 0;
  std::memcpy(&chunk, name + depth, 8);
  uint64_t in_memory_order = chunk;
  if constexpr (std::endian::native == std::endian::big) in_memory_order = __builtin_bswap64(chunk);
  // The first NUL: the lowest byte of the memory-order word that is 0.
  uint64_t zeros = (in_memory_order - 0x0101010101010101ull) & ~in_memory_order & 0x8080808080808080ull;
  if constexpr (std::endian::native == std::endian::little) chunk = __builtin_bswap64(chunk);
  if (zeros == 0) return chunk;
  size_t length = static_cast<size_t>(std::countr_zero(zeros)) / 8;
  return length == 0 ? 0 : chunk & ~uint64_t{0} << (8 * (8 - length));
}

// How many bytes from depth on every name of the run shares: a run of
// names that begin alike ("IMG_2019...", "long name number ...") is then
// sorted by the bytes where they differ, not sorted again for each eight
// alike. Each name is at least depth long.
size_t SharedLength(std::span<const DirEntry> run, const Listing& listing, size_t depth) {
  NameText first_text(listing, run[0]);
  const char* first = first_text.get() + depth;
  size_t shared = std::strlen(first);
  for (size_t k = 1; k < run.size() && shared != 0; ++k) {
    NameText text(listing, run[k]);
    const char* name = text.get() + depth;
    size_t same = 0;
    while (same < shared && name[same] == first[same]) ++same;
    shared = same;
  }
  return shared;
}

// Runs this short are sorted by comparing whole keys: a pass over 256
// counts would cost more than it saves.
constexpr size_t kShortRun = 64;

// The byte of an entry's key at shift (56 the first, 0 the last).
size_t KeyByte(const DirEntry& entry, int shift) { return static_cast<size_t>(KeyOf(entry) >> shift) & 0xFF; }

// Sorts a run by its entries' keys, of which the bytes above shift are
// alike: a byte at a time into its 256 buckets, each entry moved to its
// bucket in place (no second array for a million entries), then each
// bucket by the next byte; short runs by comparison.
void SortByKey(std::span<DirEntry> run, int shift) {
  while (run.size() >= kShortRun) {
    // Only the buckets from the lowest byte met to the highest are walked:
    // names use few of the 256 at most places (digits, letters).
    size_t ends[256] = {};
    size_t low = 255, high = 0;
    uint64_t first_key = KeyOf(run[0]);
    uint64_t differing = 0;
    for (const DirEntry& entry : run) {
      uint64_t key = KeyOf(entry);
      size_t byte = static_cast<size_t>(key >> shift) & 0xFF;
      ++ends[byte];
      low = std::min(low, byte);
      high = std::max(high, byte);
      differing |= key ^ first_key;
    }
    // A run whose entries all share this byte goes straight on to the
    // first byte where they differ, without a move, as runs of names
    // alike for a while do.
    if (low == high) {
      if (differing == 0) return;
      shift = 56 - std::countl_zero(differing) / 8 * 8;
      continue;
    }
    size_t next[256];
    size_t sum = 0;
    for (size_t b = low; b <= high; ++b) {
      next[b] = sum;
      sum += ends[b];
      ends[b] = sum;
    }
    for (size_t b = low; b <= high; ++b) {
      while (next[b] < ends[b]) {
        DirEntry held = run[next[b]];
        size_t to = KeyByte(held, shift);
        while (to != b) {
          std::swap(held, run[next[to]++]);
          to = KeyByte(held, shift);
        }
        run[next[b]++] = held;
      }
    }
    if (shift == 0) return;
    size_t start = 0;
    for (size_t b = low; b <= high; ++b) {
      if (ends[b] - start > 1) SortByKey(run.subspan(start, ends[b] - start), shift - 8);
      start = ends[b];
    }
    return;
  }
  std::sort(run.begin(), run.end(), [](const DirEntry& a, const DirEntry& b) { return KeyOf(a) < KeyOf(b); });
}

// Sorts by the eight bytes at depth, then each run that shares them by
// the next eight. Names alike in a run's eight bytes that are all name
// bytes go on past them; where they hold a NUL the names end there and
// are the same name, which a damaged file system may list twice, and are
// left as they are.
void SortFrom(std::span<DirEntry> run, const Listing& listing, size_t depth) {
  depth += SharedLength(run, listing, depth);
  for (DirEntry& entry : run) {
    NameText text(listing, entry);
    SetKey(entry, EightBytesAt(text.get(), depth));
  }
  SortByKey(run, 56);
  for (size_t first = 0; first < run.size();) {
    uint64_t key = KeyOf(run[first]);
    size_t end = first + 1;
    while (end < run.size() && KeyOf(run[end]) == key) ++end;
    bool goes_on = (key & 0xFF) != 0;
    if (end - first > 1 && goes_on) SortFrom(run.subspan(first, end - first), listing, depth + 8);
    first = end;
  }
}

// The later of two entries of one host name that is its own DOS name
// keeps it among the names: the naming gives it an alias.
void KeepRepeatedNames(Listing& listing, size_t first) {
  for (size_t i = first + 1; i < listing.entries.size(); ++i) {
    DirEntry& entry = listing.entries[i];
    const DirEntry& before = listing.entries[i - 1];
    // Entries that keep their names among the names have no FCB form yet,
    // so only entries of the same own name meet here.
    if (entry.place != Listing::kHostNameIsDosName || entry.fcb != before.fcb) continue;
    entry.place = listing.AddHostName(entry.name().view());
  }
}

}  // namespace

Status ReadNames(DIR* dir, Listing& listing) {
  if (listing.names.empty()) listing.names.push_back('\0');
  for (;;) {
    errno = 0;
    dirent* item = readdir(dir);
    if (item == nullptr) break;
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    DirEntry& entry = listing.entries.emplace_back();
    entry.attributes = item->d_type;
    if (IsOwnDosName(name, entry.fcb)) {
      entry.place = Listing::kHostNameIsDosName;
    } else {
      entry.place = listing.AddHostName(name);
    }
  }
  if (errno != 0) return Status::Fault(FaultFromErrno(errno));
  return {};
}

void SortByHostName(Listing& listing, size_t first) {
  if (listing.entries.size() - first < 2) return;
  size_t end_of_names = listing.names.size();
  for (size_t i = 0; i < kSpareBytes; ++i) listing.names.push_back('\0');
  SortFrom(std::span<DirEntry>(listing.entries.begin() + first, listing.entries.end()), listing, 0);
  listing.names.erase(listing.names.begin() + end_of_names, listing.names.end());
  KeepRepeatedNames(listing, first);
}

}  // namespace host
