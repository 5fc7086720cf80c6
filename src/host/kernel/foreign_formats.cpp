// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/foreign_formats.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace host {
namespace {

struct Signature {
  uint64_t offset;
  std::string_view bytes;
  const char* name;
};

constexpr Signature kForeignFormats[] = {
    {3, "NTFS    ", "an NTFS volume"},
    {3, "EXFAT   ", "an exFAT volume"},
    {1080, "\x53\xEF", "an ext2, ext3 or ext4 file system"},
    {0, "XFSB", "an XFS file system"},
    {0x10040, "_BHRfS_M", "a Btrfs file system"},
    {1024, "H+", "an HFS+ volume"},
    {1024, "HX", "an HFS+ volume"},
    {0, "hsqs", "a SquashFS file system"},
    {64, "\x7F\x10\xDA\xBE", "a VirtualBox VDI image"},
    {0, std::string_view("7z\xBC\xAF\x27\x1C", 6), "a 7-Zip archive"},
    {0, "Rar!\x1A\x07", "a RAR archive"},
    {0, std::string_view("TD\0", 3), "a TeleDisk floppy image"},
    {0, std::string_view("td\0", 3), "a TeleDisk floppy image"},
    {0, "CQ\x14", "a CopyQM floppy image"},
};

uint64_t BytesNeeded() {
  uint64_t needed = 0;
  for (const Signature& row : kForeignFormats) needed = std::max<uint64_t>(needed, row.offset + row.bytes.size());
  return needed;
}

}  // namespace

std::string ForeignFormatOf(ByteSource& image) {
  std::vector<uint8_t> head(std::min<uint64_t>(BytesNeeded(), image.size()));
  if (head.empty() || !image.Read(0, head.data(), head.size()).ok()) return {};
  for (const Signature& row : kForeignFormats) {
    if (row.offset + row.bytes.size() > head.size()) continue;
    if (std::equal(row.bytes.begin(), row.bytes.end(), head.begin() + static_cast<long>(row.offset),
                   [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
      return row.name;
    }
  }
  return {};
}

}  // namespace host
