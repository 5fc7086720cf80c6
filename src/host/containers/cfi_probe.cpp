// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/cfi_probe.h"

#include <vector>

namespace host {
namespace {

constexpr uint64_t kLargestFile = 8ull << 20;
constexpr uint64_t kLargestDisk = 16ull << 20;
constexpr uint32_t kSmallestSector = 128;
constexpr uint64_t kLargestTrack = 64ull << 10;
constexpr uint16_t kRepeat = 0x8000;

uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// The bytes the track's blocks unpack to, or 0 when they are no CFI blocks.
uint64_t Unpacked(const std::vector<uint8_t>& track) {
  uint64_t size = 0;
  size_t at = 0;
  while (at < track.size()) {
    if (track.size() - at < 2) return 0;
    uint16_t header = Word(track.data() + at);
    at += 2;
    uint16_t count = header & ~kRepeat;
    if (count == 0) return 0;
    size_t taken = header & kRepeat ? 1 : count;
    if (track.size() - at < taken) return 0;
    at += taken;
    size += count;
  }
  return size;
}

}  // namespace

bool LooksLikeCfi(ByteSource& source) {
  const uint64_t file = source.size();
  if (file < 2 || file > kLargestFile) return false;
  uint64_t track_size = 0;
  uint64_t disk = 0;
  std::vector<uint8_t> track;
  for (uint64_t at = 0; at < file;) {
    uint8_t length[2];
    if (file - at < 2 || !source.Read(at, length, 2).ok()) return false;
    at += 2;
    uint16_t bytes = Word(length);
    if (bytes == 0 || file - at < bytes) return false;
    track.resize(bytes);
    if (!source.Read(at, track.data(), bytes).ok()) return false;
    at += bytes;
    uint64_t unpacked = Unpacked(track);
    if (unpacked == 0 || unpacked % kSmallestSector != 0 || unpacked > kLargestTrack) return false;
    if (track_size != 0 && unpacked != track_size) return false;
    track_size = unpacked;
    disk += unpacked;
    if (disk > kLargestDisk) return false;
  }
  return true;
}

}  // namespace host
