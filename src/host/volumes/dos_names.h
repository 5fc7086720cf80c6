// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Names as DOS sees them: the 8.3 form, the 11-byte FCB form that DOS
// compares names and patterns in, and the short aliases that host names
// which are no 8.3 names are known by.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A name as DOS compares it: 8 bytes of name and 3 of extension, upper case,
// padded with blanks; "?" matches any byte in a pattern.
using Fcb = std::array<uint8_t, 11>;

// A hash of an FCB form, for the tables that find names by it: the
// eleven bytes as two words, mixed by multiplies that spread every bit
// over all 64 (asked for every name a large folder lists, so two
// multiplies rather than a byte at a time).
struct FcbHash {
  uint64_t operator()(const Fcb& fcb) const {
    uint64_t low = 0;
    for (int i = 7; i >= 0; --i) low = low << 8 | fcb[static_cast<size_t>(i)];
    uint64_t high = uint64_t{fcb[8]} | uint64_t{fcb[9]} << 8 | uint64_t{fcb[10]} << 16;
    uint64_t hash = low ^ (high * 0x9E3779B97F4A7C15ull);
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
  }
};

// Entry numbers by FCB form, in an open-addressing table of 32-bit slots
// sized once for the names it will hold (a third more slots than names):
// each slot an entry number and, in the bits the number leaves, a tag of
// the name's hash, which spares reading an entry back for a name that only
// shares its slot. A directory of a million names keeps some 5 MB here.
// fcb_of(index) gives an entry's FCB form.
class FcbTable {
 public:
  FcbTable() = default;
  // count: how many entries the numbers name; expected: how many names.
  FcbTable(size_t count, size_t expected)
      : table_(expected + expected / 3 + 1, kEmpty),
        tag_mask_(std::bit_width(count) >= 32 ? 0 : ~uint32_t{0} << std::bit_width(count)) {}

  // Adds the entry under its name, unless one holds the name already:
  // that one's number then, else -1.
  template <typename FcbOf>
  long Add(const Fcb& fcb, size_t index, const FcbOf& fcb_of) {
    uint64_t hash = FcbHash{}(fcb);
    size_t slot = SlotOf(hash);
    for (; table_[slot] != kEmpty; slot = Next(slot)) {
      if (Holds(table_[slot], hash, fcb, fcb_of)) return static_cast<long>(NumberIn(table_[slot]));
    }
    table_[slot] = static_cast<uint32_t>(index + 1) | (TagOf(hash) & tag_mask_);
    return -1;
  }

  // The entry with this name; -1 if none.
  template <typename FcbOf>
  long Find(const Fcb& fcb, const FcbOf& fcb_of) const {
    if (table_.empty()) return -1;
    uint64_t hash = FcbHash{}(fcb);
    for (size_t slot = SlotOf(hash); table_[slot] != kEmpty; slot = Next(slot)) {
      if (Holds(table_[slot], hash, fcb, fcb_of)) return static_cast<long>(NumberIn(table_[slot]));
    }
    return -1;
  }

 private:
  static constexpr uint32_t kEmpty = 0;

  // The hash's low half picks the slot, its high half is the tag.
  size_t SlotOf(uint64_t hash) const { return static_cast<size_t>((hash & 0xFFFFFFFF) * table_.size() >> 32); }
  size_t Next(size_t slot) const { return slot + 1 == table_.size() ? 0 : slot + 1; }
  static uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
  size_t NumberIn(uint32_t value) const { return (value & ~tag_mask_) - 1; }

  template <typename FcbOf>
  bool Holds(uint32_t value, uint64_t hash, const Fcb& fcb, const FcbOf& fcb_of) const {
    if (((value ^ TagOf(hash)) & tag_mask_) != 0) return false;
    return fcb_of(NumberIn(value)) == fcb;
  }

  std::vector<uint32_t> table_;
  uint32_t tag_mask_ = 0;
};

// The upper-case form of a code page 437 byte, as DOS's table for the code
// page gives it (accented letters without a capital become plain ones).
uint8_t DosUpperCase(uint8_t byte);

// Whether DOS allows the byte in a name or extension.
bool IsNameCharacter(uint8_t byte);

// A host name that DOS can show as it is (in upper case): one to eight
// characters, optionally a dot and one to three more, all ASCII and allowed.
bool IsValidShortName(std::string_view host_name);

// A host name that is its own DOS name, unchanged (a valid short name
// already in upper case), and its FCB form: a listing keeps such a name
// once.
bool IsOwnDosName(std::string_view host_name, Fcb& fcb);

// The FCB form of a name or pattern as DOS parses it: each part cut to its
// length, "*" filling the rest of its part with "?", case folded; "." and
// ".." stay themselves.
Fcb ToFcb(std::string_view name);

// Whether the FCB form holds a wildcard.
bool HasWildcard(const Fcb& fcb);

// Byte-by-byte comparison, "?" in the pattern matching any byte.
bool FcbMatches(const Fcb& pattern, const Fcb& name);

// "NAME.EXT", or "NAME" without an extension, trailing blanks dropped.
std::string FcbToName(const Fcb& fcb);

// The DOS names of the entries of one directory, for host names given in
// byte order (which decides who keeps a name and who gets which ~N): valid
// 8.3 names keep theirs in upper case unless an earlier one took it; every
// other name gets an alias unique in the directory.
std::vector<std::string> AssignShortNames(const std::vector<std::string_view>& host_names);

// The same over a directory held elsewhere (a listing's entries), so that
// no second copy of its names is made: host names are read, in byte order,
// from HostName and the DOS names handed to SetDosName.
class NameSlots {
 public:
  virtual size_t Count() const = 0;
  virtual std::string_view HostName(size_t index) const = 0;
  // The name and its FCB form, which the names' uniqueness was judged by.
  virtual void SetDosName(size_t index, std::string_view dos_name, const Fcb& fcb) = 0;
  // Where the host name is known to be its own DOS name (IsOwnDosName),
  // its FCB form; that name is then never handed to SetDosName.
  virtual bool KnownDosName(size_t /*index*/, Fcb& /*fcb*/) const { return false; }

 protected:
  ~NameSlots() = default;
};
void AssignShortNames(NameSlots& slots);

}  // namespace host
