// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/folders/folder_attributes.h"

#include <dirent.h>
#include <sys/stat.h>

#include "host/volumes/dos_attributes.h"

namespace host {

uint8_t AttributesFromMode(const char* host_name, mode_t mode) {
  uint8_t attributes = 0;
  if (S_ISDIR(mode)) {
    attributes |= kDirectory;
  } else if (S_ISREG(mode) || S_ISLNK(mode)) {
    attributes |= kArchive;
  } else {
    attributes |= kSystem;
  }
  if (!S_ISLNK(mode) && (mode & S_IWUSR) == 0) attributes |= kReadOnly;
  if (host_name[0] == '.') attributes |= kHidden;
  return attributes;
}

uint8_t AttributesFromListing(const char* host_name, uint8_t listed_type) {
  uint8_t attributes = kArchive;
  if (listed_type == DT_DIR) {
    attributes = kDirectory;
  } else if (listed_type == DT_FIFO || listed_type == DT_SOCK || listed_type == DT_CHR ||
             listed_type == DT_BLK) {
    attributes = kSystem;
  }
  if (host_name[0] == '.') attributes |= kHidden;
  return attributes;
}

uint8_t MergeStoredAttributes(uint32_t stored, bool directory) {
  auto bits = static_cast<uint8_t>(stored & kDosAttributeBits & ~(kDirectory | kVolumeLabel));
  return static_cast<uint8_t>(bits | (directory ? kDirectory : 0));
}

}  // namespace host
