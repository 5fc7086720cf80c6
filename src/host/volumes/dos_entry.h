// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// One directory as the kernel holds it: its entries in DOS's view (name,
// attributes, time, size) with what the drive needs to find each again,
// and an index by name for the queries that name an entry. A listing of a
// host directory can hold a hundred thousand entries and more, so an entry
// keeps no more than that: its host name is a view into one block of names
// that the listing owns, not a string of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/volumes/dos_names.h"

namespace host {

// An entry's host name: either a view into its listing's block of names
// (Borrow) or, for a volume without such a block, a copy of its own.
class HostName {
 public:
  HostName() = default;
  HostName(const HostName& other) { *this = other; }
  HostName& operator=(const HostName& other);
  HostName(HostName&& other) noexcept { *this = std::move(other); }
  HostName& operator=(HostName&& other) noexcept;
  ~HostName() { Release(); }
  HostName& operator=(std::string_view text);

  // The name without a copy; the text must outlive the entry.
  void Borrow(std::string_view text);

  std::string_view view() const { return {data_ != nullptr ? data_ : "", size_}; }
  operator std::string_view() const { return view(); }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  // The name NUL-ended, as the host's calls take it.
  const char* c_str() const { return data_ != nullptr ? data_ : ""; }

  friend bool operator==(const HostName& a, std::string_view b) { return a.view() == b; }
  friend auto operator<=>(const HostName& a, std::string_view b) { return a.view() <=> b; }

 private:
  void Release();

  const char* data_ = nullptr;
  uint32_t size_ = 0;
  bool owned_ = false;
};

// An entry's DOS name ("NAME.EXT", at most twelve characters, or "." and
// ".."), held in place as a string would be, without one's size.
class ShortName {
 public:
  // "NAME.EXT" at its longest; a longer text is cut.
  static constexpr size_t kCapacity = 12;

  ShortName() = default;
  ShortName(std::string_view text) { *this = text; }
  ShortName(const char* text) { *this = std::string_view(text); }
  ShortName& operator=(std::string_view text) {
    size_ = static_cast<uint8_t>(text.size() < kCapacity ? text.size() : kCapacity);
    std::memcpy(text_, text.data(), size_);
    text_[size_] = '\0';
    return *this;
  }
  ShortName& operator=(const char* text) { return *this = std::string_view(text); }
  ShortName& operator=(const std::string& text) { return *this = std::string_view(text); }

  std::string_view view() const { return {text_, size_}; }
  operator std::string_view() const { return view(); }
  const char* data() const { return text_; }
  const char* c_str() const { return text_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t find_first_not_of(char c) const { return view().find_first_not_of(c); }

  friend bool operator==(const ShortName& a, const ShortName& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortName& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortName& name) { return out << name.view(); }

 private:
  char text_[kCapacity + 1] = {};
  uint8_t size_ = 0;
};

struct DirEntry {
  ShortName name;  // "NAME.EXT" or "NAME"
  Fcb fcb{};
  uint8_t attributes = 0;
  uint16_t time = 0;  // packed as DOS packs it
  uint16_t date = 0;
  uint32_t size = 0;
  uint32_t first_cluster = 0;  // image drives
  HostName host_name;          // host-directory drives
};
static_assert(sizeof(DirEntry) <= 56, "an entry of a large host directory stays small");

struct Listing {
  std::vector<DirEntry> entries;
  // The host names the entries borrow, NUL-ended one after another.
  std::unique_ptr<char[]> name_block;
  // Set by a volume that gives every entry a name of its own (a host
  // directory's aliases): an entry is then always the first of its name.
  bool names_unique = false;

  // Builds the index; a name taken twice is found as its first entry. A
  // listing that is never asked by name never builds it.
  void Index();
  // The entry with this FCB form, the volume label excepted; -1 if none.
  long Find(const Fcb& fcb) const;
  // Whether the query for this entry's name finds the entry itself.
  bool IsFirstOfItsName(size_t index) const;

 private:
  void Build() const;

  // Entry numbers by hash of the name, open addressing; kEmptySlot where
  // none. Built on the first query by name.
  mutable std::vector<uint32_t> by_name_;
  mutable bool indexed_ = false;
};

}  // namespace host
