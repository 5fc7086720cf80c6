// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's own disk transfer area for the directory search. DOS keeps
 * the state of a search in the transfer area and writes the entry it finds
 * there, so the search runs in an area of the program's rather than in
 * whatever area the caller had set. Its layout is DOS's find record
 * (pc/find_record.h). */
#pragma once

#include <array>
#include <cstdint>

#include "pc/find_record.h"

namespace vq {

struct PrivateTransferArea {
  // All zero before the first search.
  std::array<uint8_t, pc::FindRecord::kSize> bytes{};

  uint8_t* Address() { return bytes.data(); }
  pc::FindRecord Record() { return pc::FindRecord(bytes.data()); }
};

}  // namespace vq
