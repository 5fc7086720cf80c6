// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The find record and the attribute bits: what DOS's directory search
 * (functions 4Eh and 4Fh) leaves in the transfer area, 43 bytes in DOS's
 * own layout, and the bits of an entry's attribute byte. One definition
 * for every side of the search: the core's DOS routines read the record,
 * the terminal build's kernel and the tests' DOS write it. */
#pragma once

#include <cstdint>

namespace pc {

// An entry's attribute bits, in the record and in the attribute query
// (function 43h) alike.
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolumeLabel = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;

// A view over the record's bytes, which belong to whoever owns the
// transfer area. The search state is the DOS's own: only the DOS that
// wrote it reads it back.
class FindRecord {
 public:
  static constexpr int kSearchStateAt = 0;
  static constexpr int kSearchStateSize = 21;
  static constexpr int kAttributeAt = 21;
  // Packed: bits 15-11 hour, 10-5 minute, 4-0 seconds / 2.
  static constexpr int kTimeAt = 22;
  // Packed: bits 15-9 year - 1980, 8-5 month, 4-0 day.
  static constexpr int kDateAt = 24;
  // Low word first.
  static constexpr int kSizeAt = 26;
  // Name, a dot and extension when there is one, then a NUL: 8 + 1 + 3 + 1.
  static constexpr int kNameAt = 30;
  static constexpr int kNameSize = 13;
  static constexpr int kSize = kNameAt + kNameSize;
  static_assert(kSize == 43);

  explicit FindRecord(uint8_t* bytes) : bytes_(bytes) {}

  uint8_t* SearchState() const { return bytes_ + kSearchStateAt; }
  uint8_t Attribute() const { return bytes_[kAttributeAt]; }
  uint16_t Time() const { return Word(kTimeAt); }
  uint16_t Date() const { return Word(kDateAt); }
  uint16_t SizeLowWord() const { return Word(kSizeAt); }
  uint16_t SizeHighWord() const { return Word(kSizeAt + 2); }
  // NUL-ended when DOS wrote it; a reader stops at kNameSize - 1 anyway.
  const uint8_t* Name() const { return bytes_ + kNameAt; }

  void SetAttribute(uint8_t attribute) const { bytes_[kAttributeAt] = attribute; }
  void SetTime(uint16_t time) const { SetWord(kTimeAt, time); }
  void SetDate(uint16_t date) const { SetWord(kDateAt, date); }
  void SetSize(uint32_t size) const {
    SetWord(kSizeAt, static_cast<uint16_t>(size));
    SetWord(kSizeAt + 2, static_cast<uint16_t>(size >> 16));
  }
  // The name's first kNameSize - 1 characters at most, the rest of the
  // field zero, so that the name always ends with a NUL.
  void SetName(const char* name, int length) const {
    for (int i = 0; i < kNameSize; ++i) {
      bytes_[kNameAt + i] = i < length && i < kNameSize - 1 ? static_cast<uint8_t>(name[i]) : 0;
    }
  }

 private:
  uint16_t Word(int at) const {
    return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  void SetWord(int at, uint16_t value) const {
    bytes_[at] = static_cast<uint8_t>(value);
    bytes_[at + 1] = static_cast<uint8_t>(value >> 8);
  }

  uint8_t* bytes_;
};

}  // namespace pc
