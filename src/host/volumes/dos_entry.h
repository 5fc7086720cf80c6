// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// One directory as the kernel holds it: its entries in DOS's view (name,
// attributes, time, size) with what the drive needs to find each again,
// and an index by name for the queries that name an entry. A listing of a
// host directory can hold a million entries, so an entry is a record of
// 24 bytes: its DOS name is its FCB form (the text is made from it when
// asked), and its host name an offset into one block of names that the
// listing owns. Both grow in place, without the copies a doubling vector
// makes, so that a large listing never needs twice its size.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/volumes/dos_names.h"

namespace host {

// An entry's DOS name ("NAME.EXT", at most twelve characters, or "." and
// ".."), held in place as a string would be, without one's size.
class ShortName {
 public:
  // "NAME.EXT" at its longest; a longer text is cut.
  static constexpr size_t kCapacity = 12;

  ShortName() { text_[0] = '\0'; }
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
  friend ShortName ShortNameOf(const Fcb& fcb);

 private:
  char text_[kCapacity + 1];
  uint8_t size_ = 0;
};

// "NAME.EXT" from an FCB form, as DOS shows it, written to out (room for
// twelve characters, no NUL); its length.
size_t FcbText(const Fcb& fcb, char* out);

// The same as a ShortName.
ShortName ShortNameOf(const Fcb& fcb);

struct DirEntry {
  Fcb fcb{};  // the DOS name as DOS compares it; its text is made from it
  uint8_t attributes = 0;
  uint16_t time = 0;  // packed as DOS packs it
  uint16_t date = 0;
  uint32_t size = 0;
  // Image drives: the first cluster (or extent). Host-directory drives:
  // where the host name begins among the listing's names.
  uint32_t place = 0;

  ShortName name() const { return ShortNameOf(fcb); }
  void SetName(std::string_view dos_name) { fcb = ToFcb(dos_name); }
};
static_assert(sizeof(DirEntry) == 24, "an entry of a large host directory stays small");

// What a listing that cannot grow does: what the standard containers do in
// this build (the program's throws std::bad_alloc, which the last resort
// reports; the page's, built without exceptions, ends).
[[noreturn]] void RunOutOfListingMemory();

// A run of trivially copyable records that grows in place (a large block
// is moved by the system's pages, not copied), as std::vector cannot.
template <typename T>
class GrowingArray {
 public:
  GrowingArray() = default;
  GrowingArray(const GrowingArray& other) { *this = other; }
  GrowingArray& operator=(const GrowingArray& other) {
    if (this == &other) return *this;
    clear();
    reserve(other.size_);
    if (other.size_ != 0) std::memcpy(items_, other.items_, other.size_ * sizeof(T));
    size_ = other.size_;
    return *this;
  }
  GrowingArray(GrowingArray&& other) noexcept { *this = std::move(other); }
  GrowingArray& operator=(GrowingArray&& other) noexcept {
    if (this == &other) return *this;
    std::free(items_);
    items_ = other.items_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.items_ = nullptr;
    other.size_ = other.capacity_ = 0;
    return *this;
  }
  ~GrowingArray() { std::free(items_); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  T* begin() { return items_; }
  T* end() { return items_ + size_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size_; }
  T& operator[](size_t index) { return items_[index]; }
  const T& operator[](size_t index) const { return items_[index]; }
  T& back() { return items_[size_ - 1]; }
  const T& back() const { return items_[size_ - 1]; }

  void clear() { size_ = 0; }
  void push_back(const T& item) {
    if (size_ == capacity_) Grow(size_ + 1);
    items_[size_++] = item;
  }
  T& emplace_back() {
    push_back(T{});
    return back();
  }
  // Room for count items in all, not more.
  void reserve(size_t count) {
    if (count > capacity_) Resize(count);
  }
  void resize(size_t count) {
    reserve(count);
    for (size_t i = size_; i < count; ++i) items_[i] = T{};
    size_ = count;
  }
  void erase(T* first, T* last) {
    std::memmove(first, last, static_cast<size_t>(end() - last) * sizeof(T));
    size_ -= static_cast<size_t>(last - first);
  }
  // Gives back the room past the last item.
  void shrink_to_fit() {
    if (size_ != 0 && size_ < capacity_) Resize(size_);
  }
  // Appends count items copied from items.
  void append(const T* items, size_t count) {
    if (size_ + count > capacity_) Grow(size_ + count);
    std::memcpy(items_ + size_, items, count * sizeof(T));
    size_ += count;
  }

 private:
  static_assert(std::is_trivially_copyable_v<T>, "moved by its bytes");

  void Grow(size_t need) { Resize(need > capacity_ * 2 ? need : capacity_ * 2 + 16); }
  void Resize(size_t capacity) {
    void* moved = std::realloc(items_, capacity * sizeof(T));
    if (moved == nullptr) RunOutOfListingMemory();
    items_ = static_cast<T*>(moved);
    capacity_ = capacity;
  }

  T* items_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// A host name as a listing gives it: a view of its names, or the text of
// the entry's DOS name where the host name is that very name.
class HostNameText {
 public:
  HostNameText() = default;
  explicit HostNameText(const char* text) : text_(text) {}
  explicit HostNameText(const ShortName& own) : own_(own) {}
  HostNameText(const HostNameText& other) : text_(other.text_), own_(other.own_) {}
  HostNameText& operator=(const HostNameText& other) {
    text_ = other.text_;
    own_ = other.own_;
    return *this;
  }

  // NUL-ended, as the host's calls take it.
  const char* c_str() const { return text_ != nullptr ? text_ : own_.c_str(); }
  std::string_view view() const { return text_ != nullptr ? std::string_view(text_) : own_.view(); }
  operator std::string_view() const { return view(); }
  bool empty() const { return view().empty(); }

 private:
  const char* text_ = nullptr;
  ShortName own_;
};

struct Listing {
  // place of an entry whose host name is its DOS name: the name is kept
  // once, as the FCB form.
  static constexpr uint32_t kHostNameIsDosName = 0xFFFFFFFF;

  GrowingArray<DirEntry> entries;
  // The host names the entries' places point into, NUL-ended one after
  // another; a volume without host names leaves it empty. Its first byte
  // is a NUL: place 0 is the empty name.
  GrowingArray<char> names;
  // Set by a volume that gives every entry a name of its own (a host
  // directory's aliases): an entry is then always the first of its name.
  bool names_unique = false;

  // The host name of one of the entries; empty on a volume without them.
  HostNameText HostName(const DirEntry& entry) const {
    if (names.empty()) return HostNameText("");
    if (entry.place == kHostNameIsDosName) return HostNameText(entry.name());
    return HostNameText(names.data() + entry.place);
  }
  // The same NUL-ended without a copy: a pointer into the names, or into
  // room (twelve characters and a NUL) where the host name is the DOS name.
  const char* HostNameIn(const DirEntry& entry, char* room) const {
    if (names.empty()) return "";
    if (entry.place != kHostNameIsDosName) return names.data() + entry.place;
    room[FcbText(entry.fcb, room)] = '\0';
    return room;
  }
  // Keeps a host name among the names; where it begins (0 for the empty
  // name, which a listing with host names holds first).
  uint32_t AddHostName(std::string_view name);

  // Builds the index; a name taken twice is found as its first entry. A
  // listing that is never asked by name never builds it.
  void Index();
  // The entry with this FCB form, the volume label excepted; -1 if none.
  long Find(const Fcb& fcb) const;
  // Whether the query for this entry's name finds the entry itself.
  bool IsFirstOfItsName(size_t index) const;

 private:
  void Build() const;

  // Entry numbers by name, built on the first query by name.
  mutable FcbTable by_name_;
  mutable bool indexed_ = false;
};

}  // namespace host
