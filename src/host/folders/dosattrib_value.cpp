// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/folders/dosattrib_value.h"

#include <cstddef>

namespace host {
namespace {

constexpr size_t kMostHexDigits = 8;
constexpr size_t kWordAlignment = 4;
// The record's attribute is trusted only with this valid flag (versions 3
// and later; version 1 has no flags and its attribute always counts).
constexpr uint32_t kAttributeValid = 0x1;
// The flags any version defines (attribute, sizes, times) fit in a byte;
// a reading with higher bits set has taken padding for the flags.
constexpr uint32_t kKnownFlags = 0xFF;

struct RecordLayout {
  uint16_t version;
  bool has_valid_flags;
};

constexpr RecordLayout kKnownVersions[] = {
    {1, false},
    {3, true},
    {4, true},
    {5, true},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0x" and one to eight hex digits.
std::optional<uint32_t> ParseHexText(std::string_view text) {
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  std::string_view digits = text.substr(2);
  if (digits.size() > kMostHexDigits) return std::nullopt;
  uint32_t result = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    result = result << 4 | static_cast<uint32_t>(digit);
  }
  return result;
}

size_t AlignUp(size_t offset, size_t alignment = kWordAlignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

bool ReadWord16(std::string_view value, size_t at, uint16_t& out) {
  if (at > value.size() || value.size() - at < 2) return false;
  out = static_cast<uint16_t>(static_cast<uint8_t>(value[at]) | static_cast<uint8_t>(value[at + 1]) << 8);
  return true;
}

bool ReadWord32(std::string_view value, size_t at, uint32_t& out) {
  uint16_t low = 0, high = 0;
  if (!ReadWord16(value, at, low) || !ReadWord16(value, at + 2, high)) return false;
  out = static_cast<uint32_t>(low) | static_cast<uint32_t>(high) << 16;
  return true;
}

const RecordLayout* LayoutOf(uint16_t version) {
  for (const RecordLayout& layout : kKnownVersions) {
    if (layout.version == version) return &layout;
  }
  return nullptr;
}

enum class RecordRead : uint8_t { kUnreadable, kNoAttribute, kAttribute };

// One reading of the record: its two version words at start, its 32-bit
// fields from fields on.
RecordRead ReadRecordAt(std::string_view value, size_t start, size_t fields, uint32_t& attribute) {
  uint16_t version = 0, again = 0;
  if (!ReadWord16(value, start, version) || !ReadWord16(value, start + 2, again)) {
    return RecordRead::kUnreadable;
  }
  const RecordLayout* layout = LayoutOf(version);
  if (version != again || layout == nullptr) return RecordRead::kUnreadable;
  uint32_t flags = kAttributeValid;
  if (layout->has_valid_flags) {
    if (!ReadWord32(value, fields, flags) || (flags & ~kKnownFlags) != 0) return RecordRead::kUnreadable;
    fields += 4;
  }
  if (!ReadWord32(value, fields, attribute)) return RecordRead::kUnreadable;
  return (flags & kAttributeValid) != 0 ? RecordRead::kAttribute : RecordRead::kNoAttribute;
}

// The record after the text's NUL, packed or with its words aligned from
// the value's start as NDR aligns them (Samba writes the text and the
// record as one NDR blob: the 16-bit version on an even offset, the 32-bit
// words on a multiple of four); the packed reading first, as padding
// bytes are zero and so never read as a version.
RecordRead ReadRecord(std::string_view value, size_t after_text, uint32_t& attribute) {
  const size_t starts[] = {after_text, AlignUp(after_text, 2), AlignUp(after_text)};
  for (size_t start : starts) {
    const size_t field_starts[] = {start + 4, AlignUp(start + 4)};
    for (size_t fields : field_starts) {
      RecordRead read = ReadRecordAt(value, start, fields, attribute);
      if (read != RecordRead::kUnreadable) return read;
    }
  }
  return RecordRead::kUnreadable;
}

}  // namespace

std::optional<uint32_t> ParseDosAttribValue(std::string_view value) {
  size_t nul = value.find('\0');
  std::optional<uint32_t> text = ParseHexText(value.substr(0, nul));
  if (nul == std::string_view::npos || nul + 1 >= value.size()) return text;
  uint32_t attribute = 0;
  if (ReadRecord(value, nul + 1, attribute) == RecordRead::kAttribute) return attribute;
  return text;
}

}  // namespace host
