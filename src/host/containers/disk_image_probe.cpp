// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/disk_image_probe.h"

#include <cstring>

namespace host {

bool LooksLikeDiskImage(const uint8_t* head, size_t head_size) {
  if (head_size < 512) return false;
  // DOS 1 floppies have no 55AAh, but a jump at the start of their boot sector.
  if (head[510] == 0x55 && head[511] == 0xAA) return true;
  if (head[0] == 0xEB || head[0] == 0xE9) return true;
  return head_size >= 32769 + 5 && std::memcmp(head + 32769, "CD001", 5) == 0;
}

}  // namespace host
