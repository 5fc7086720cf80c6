// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/folder_attributes.h"

#include <sys/stat.h>

#include "host/volumes/dos_attributes.h"

namespace host {
namespace {

constexpr size_t kMostHexDigits = 8;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint8_t AttributesFromMode(std::string_view host_name, mode_t mode) {
  uint8_t attributes = 0;
  if (S_ISDIR(mode)) {
    attributes |= kDirectory;
  } else if (S_ISREG(mode) || S_ISLNK(mode)) {
    attributes |= kArchive;
  } else {
    attributes |= kSystem;
  }
  if (!S_ISLNK(mode) && (mode & S_IWUSR) == 0) attributes |= kReadOnly;
  if (!host_name.empty() && host_name.front() == '.') attributes |= kHidden;
  return attributes;
}

std::optional<uint32_t> ParseDosAttrib(std::string_view value) {
  if (!value.empty() && value.back() == '\0') value.remove_suffix(1);
  if (value.size() < 3 || value[0] != '0' || value[1] != 'x') return std::nullopt;
  std::string_view digits = value.substr(2);
  if (digits.size() > kMostHexDigits) return std::nullopt;
  uint32_t result = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    result = result << 4 | static_cast<uint32_t>(digit);
  }
  return result;
}

uint8_t MergeStoredAttributes(uint32_t stored, bool directory) {
  auto bits = static_cast<uint8_t>(stored & kDosAttributeBits & ~kDirectory);
  return static_cast<uint8_t>(bits | (directory ? kDirectory : 0));
}

}  // namespace host
