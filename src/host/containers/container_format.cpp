// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/container_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace host {
namespace {

struct Signature {
  std::string_view bytes;
  ContainerFormat format;
};

// Each format's magic at the file's start.
constexpr Signature kHeadSignatures[] = {
    {std::string_view("conectix", 8), ContainerFormat::kVhd},
    {std::string_view("vhdxfile", 8), ContainerFormat::kVhdx},
    {std::string_view("QFI\xFB", 4), ContainerFormat::kQcow},
    {std::string_view("KDMV", 4), ContainerFormat::kVmdk},
    {std::string_view("COWD", 4), ContainerFormat::kVmdk},
    {std::string_view("# Disk DescriptorFile", 21), ContainerFormat::kVmdk},
    {std::string_view("PK\x03\x04", 4), ContainerFormat::kArchive},
    {std::string_view("\x1F\x8B", 2), ContainerFormat::kArchive},
    {std::string_view("\xFD" "7zXZ\0", 6), ContainerFormat::kArchive},
    {std::string_view("BZh", 3), ContainerFormat::kArchive},
    {std::string_view("IMD ", 4), ContainerFormat::kImageDisk},
};

bool StartsWith(const uint8_t* bytes, size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(bytes, magic.data(), magic.size()) == 0;
}

// A TeleDisk header: "TD" (normal) or "td" (advanced compression), and its
// CRC.
constexpr size_t kTeleDiskHeader = 12;

bool IsTeleDisk(const uint8_t* head, size_t size) {
  if (size < kTeleDiskHeader) return false;
  if (!StartsWith(head, size, "TD") && !StartsWith(head, size, "td")) return false;
  return TeleDiskHeaderCrc(head) == (head[10] | head[11] << 8);
}

// A CopyQM header: "CQ" 14h, and its 133 bytes summing to 0.
constexpr size_t kCopyQmHeader = 133;

bool IsCopyQm(const uint8_t* head, size_t size) {
  if (size < kCopyQmHeader || !StartsWith(head, size, std::string_view("CQ\x14", 3))) return false;
  uint8_t sum = 0;
  for (size_t i = 0; i < kCopyQmHeader; ++i) sum = static_cast<uint8_t>(sum + head[i]);
  return sum == 0;
}

}  // namespace

uint16_t TeleDiskHeaderCrc(const uint8_t* header) {
  uint16_t crc = 0;
  for (size_t i = 0; i < 10; ++i) {
    crc ^= static_cast<uint16_t>(header[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0xA097 : crc << 1);
    }
  }
  return crc;
}

ContainerFormat RecognizeContainer(const uint8_t* head, size_t head_size, const uint8_t* tail,
                                   size_t tail_size) {
  for (const Signature& signature : kHeadSignatures) {
    if (StartsWith(head, head_size, signature.bytes)) return signature.format;
  }
  if (IsTeleDisk(head, head_size)) return ContainerFormat::kTeleDisk;
  if (IsCopyQm(head, head_size)) return ContainerFormat::kCopyQm;
  // A tar's magic follows its first member's name.
  if (StartsWith(head + std::min<size_t>(head_size, 257), head_size - std::min<size_t>(head_size, 257),
                 std::string_view("ustar", 5))) {
    return ContainerFormat::kArchive;
  }
  // A fixed VHD is the raw disk with a footer of 512 bytes after it (511
  // in images from before Virtual PC 2004).
  for (size_t at : {size_t{0}, size_t{1}}) {
    if (tail_size >= 512 && StartsWith(tail + at, tail_size - at, std::string_view("conectix", 8))) {
      return ContainerFormat::kVhd;
    }
  }
  return ContainerFormat::kRaw;
}

}  // namespace host
