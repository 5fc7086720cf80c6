// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/partitions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <set>

#include "host/volumes/window_source.h"

namespace host {
namespace {

constexpr uint64_t kSectorBytes = 512;
constexpr size_t kPartitionTable = 446;
constexpr size_t kPartitionEntryBytes = 16;
constexpr int kPrimaryCount = 4;
constexpr int kFirstLogicalNumber = 5;
// DOS's FAT types and their hidden variants, which later DOS tools made by
// setting bit 4.
constexpr uint8_t kFatTypes[] = {0x01, 0x04, 0x06, 0x0B, 0x0C, 0x0E,
                                 0x11, 0x14, 0x16, 0x1B, 0x1C, 0x1E};
constexpr uint8_t kExtendedTypes[] = {0x05, 0x0F, 0x85};
constexpr uint8_t kGptProtective = 0xEE;
// No real disk holds more logical drives than DOS had letters for, many
// times over; a longer chain is damaged even when it does not loop.
constexpr size_t kMostLogical = 256;
constexpr uint32_t kMostGptEntries = 1024;

constexpr char kGptSignature[] = "EFI PART";
// The partition type GUIDs in their on-disk byte order.
constexpr uint8_t kEfiSystem[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                    0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
constexpr uint8_t kBasicData[16] = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                    0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};

uint32_t Long(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
         static_cast<uint32_t>(bytes[3]) << 24;
}

uint64_t Quad(const uint8_t* bytes) { return Long(bytes) | uint64_t{Long(bytes + 4)} << 32; }

template <size_t N>
bool IsOneOf(uint8_t type, const uint8_t (&types)[N]) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

struct MbrEntry {
  uint8_t type = 0;
  uint64_t start = 0;  // sectors
  uint64_t count = 0;
};

// The four entries of a table sector; false when the sector is no table
// (no signature, or a boot flag other than 00h and 80h).
bool ReadTable(const uint8_t* sector, MbrEntry (&entries)[kPrimaryCount]) {
  if (sector[510] != 0x55 || sector[511] != 0xAA) return false;
  for (int i = 0; i < kPrimaryCount; ++i) {
    const uint8_t* entry = sector + kPartitionTable + kPartitionEntryBytes * static_cast<size_t>(i);
    if (entry[0] != 0x00 && entry[0] != 0x80) return false;
    entries[i] = {entry[4], Long(entry + 8), Long(entry + 12)};
  }
  return true;
}

bool IsUsed(const MbrEntry& entry) { return entry.type != 0 && entry.start != 0 && entry.count != 0; }

bool Fits(ByteSource& disk, uint64_t offset, uint64_t length) {
  return offset <= disk.size() && length <= disk.size() - offset;
}

Status Bad() { return Status::Fault(pc::CriticalCode::kUnknownMedia); }

Status ReadLogical(ByteSource& disk, uint64_t extended_start, uint64_t extended_count,
                   std::vector<Partition>& partitions) {
  std::set<uint64_t> seen;
  uint64_t table = extended_start;
  int number = kFirstLogicalNumber;
  for (;;) {
    // Every link must stay inside the extended partition, and come once.
    if (table < extended_start || table - extended_start >= extended_count) return Bad();
    if (!seen.insert(table).second || seen.size() > kMostLogical) return Bad();
    uint8_t sector[kSectorBytes];
    if (!Fits(disk, table * kSectorBytes, kSectorBytes)) return Bad();
    Status status = disk.Read(table * kSectorBytes, sector, sizeof sector);
    if (!status.ok()) return status;
    MbrEntry entries[kPrimaryCount];
    if (!ReadTable(sector, entries)) return Bad();
    if (IsUsed(entries[0])) {
      Partition logical;
      logical.number = number++;
      logical.kind = PartitionKind::kLogical;
      logical.fat = IsOneOf(entries[0].type, kFatTypes);
      logical.offset = (table + entries[0].start) * kSectorBytes;
      logical.length = entries[0].count * kSectorBytes;
      if (!Fits(disk, logical.offset, logical.length)) return Bad();
      partitions.push_back(logical);
    }
    if (!IsUsed(entries[1]) || !IsOneOf(entries[1].type, kExtendedTypes)) return {};
    table = extended_start + entries[1].start;
  }
}

bool IsFatGuid(const uint8_t* guid) {
  return std::memcmp(guid, kEfiSystem, 16) == 0 || std::memcmp(guid, kBasicData, 16) == 0;
}

// The CRC-32 of IEEE 802.3 that a GPT's header and entry array carry.
uint32_t Crc32(const uint8_t* bytes, size_t size) {
  static const auto kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

constexpr uint32_t kLeastGptHeader = 92;

// A GPT header and the entry array it describes, read and checked as fdisk
// checks them: its signature, its own CRC, the sector it says it is in,
// and the entry array's CRC. False for a header that fails any of them.
bool ReadGptCopy(ByteSource& disk, uint64_t lba, std::vector<uint8_t>& entries, uint32_t& count,
                 uint32_t& entry_bytes, Status& status) {
  uint8_t header[kSectorBytes];
  if (lba == 0 || !Fits(disk, lba * kSectorBytes, kSectorBytes)) return false;
  status = disk.Read(lba * kSectorBytes, header, sizeof header);
  if (!status.ok()) return false;
  if (std::memcmp(header, kGptSignature, 8) != 0) return false;
  uint32_t header_bytes = Long(header + 12);
  if (header_bytes < kLeastGptHeader || header_bytes > kSectorBytes) return false;
  uint32_t stored_crc = Long(header + 16);
  std::memset(header + 16, 0, 4);
  if (Crc32(header, header_bytes) != stored_crc || Quad(header + 24) != lba) return false;
  uint64_t entries_lba = Quad(header + 72);
  count = Long(header + 80);
  entry_bytes = Long(header + 84);
  if (count > kMostGptEntries || entry_bytes < 128 || entry_bytes > 4096 || entry_bytes % 8 != 0) return false;
  if (entries_lba > disk.size() / kSectorBytes) return false;
  entries.resize(size_t{count} * entry_bytes);
  if (!Fits(disk, entries_lba * kSectorBytes, entries.size())) return false;
  status = disk.Read(entries_lba * kSectorBytes, entries.data(), entries.size());
  if (!status.ok()) return false;
  return Crc32(entries.data(), entries.size()) == Long(header + 88);
}

Status ReadGpt(ByteSource& disk, std::vector<Partition>& partitions, DriveProblem& note) {
  std::vector<uint8_t> entries;
  uint32_t count = 0;
  uint32_t entry_bytes = 0;
  Status status;
  if (!ReadGptCopy(disk, 1, entries, count, entry_bytes, status)) {
    if (!status.ok()) return status;
    // The backup header is the disk's last sector, its entries before it.
    uint64_t last = disk.size() / kSectorBytes - 1;
    if (!ReadGptCopy(disk, last, entries, count, entry_bytes, status)) return status.ok() ? Bad() : status;
    note = DriveProblem{DriveProblemKind::kGptBackupRead};
  }
  static const uint8_t kUnused[16] = {};
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = entries.data() + size_t{i} * entry_bytes;
    if (std::memcmp(entry, kUnused, 16) == 0) continue;
    uint64_t first = Quad(entry + 32);
    uint64_t last = Quad(entry + 40);
    if (last < first) return Bad();
    Partition partition;
    partition.number = static_cast<int>(i) + 1;
    partition.fat = IsFatGuid(entry);
    partition.offset = first * kSectorBytes;
    partition.length = (last - first + 1) * kSectorBytes;
    if (first > UINT64_MAX / kSectorBytes / 2 || last > UINT64_MAX / kSectorBytes / 2 ||
        !Fits(disk, partition.offset, partition.length)) {
      return Bad();
    }
    partitions.push_back(partition);
  }
  return {};
}

}  // namespace

Status ReadPartitions(ByteSource& disk, std::vector<Partition>& partitions) {
  DriveProblem note;
  return ReadPartitions(disk, partitions, note);
}

Status ReadPartitions(ByteSource& disk, std::vector<Partition>& partitions, DriveProblem& note) {
  partitions.clear();
  note = {};
  Status status = disk.Open();
  if (!status.ok()) return status;
  uint8_t sector[kSectorBytes];
  if (disk.size() < kSectorBytes) return {};
  status = disk.Read(0, sector, sizeof sector);
  if (!status.ok()) return status;
  MbrEntry entries[kPrimaryCount];
  if (!ReadTable(sector, entries)) return {};
  for (const MbrEntry& entry : entries) {
    if (entry.type == kGptProtective) return ReadGpt(disk, partitions, note);
  }
  std::vector<Partition> logical;
  for (int i = 0; i < kPrimaryCount; ++i) {
    const MbrEntry& entry = entries[i];
    if (!IsUsed(entry)) continue;
    if (IsOneOf(entry.type, kExtendedTypes)) {
      // DOS kept one extended partition; a second one is not followed.
      if (!logical.empty()) continue;
      status = ReadLogical(disk, entry.start, entry.count, logical);
      if (!status.ok()) return status;
      continue;
    }
    Partition primary;
    primary.number = i + 1;
    primary.fat = IsOneOf(entry.type, kFatTypes);
    primary.offset = entry.start * kSectorBytes;
    primary.length = entry.count * kSectorBytes;
    if (!Fits(disk, primary.offset, primary.length)) return Bad();
    partitions.push_back(primary);
  }
  partitions.insert(partitions.end(), logical.begin(), logical.end());
  return {};
}

std::vector<LetterOrderItem> DosLetterOrder(const std::vector<std::vector<Partition>>& disks) {
  std::vector<LetterOrderItem> order;
  std::vector<std::vector<bool>> taken(disks.size());
  for (size_t d = 0; d < disks.size(); ++d) taken[d].assign(disks[d].size(), false);
  auto pass = [&](auto wanted, bool first_only) {
    for (size_t d = 0; d < disks.size(); ++d) {
      for (size_t p = 0; p < disks[d].size(); ++p) {
        if (taken[d][p] || !disks[d][p].fat || !wanted(disks[d][p])) continue;
        taken[d][p] = true;
        order.push_back({d, p});
        if (first_only) break;
      }
    }
  };
  auto primary = [](const Partition& p) { return p.kind == PartitionKind::kPrimary; };
  auto logical = [](const Partition& p) { return p.kind == PartitionKind::kLogical; };
  pass(primary, true);
  pass(logical, false);
  pass(primary, false);
  return order;
}

std::unique_ptr<ByteSource> PartitionWindow(std::shared_ptr<ByteSource> disk, const Partition& partition) {
  return std::make_unique<WindowSource>(std::move(disk), partition.offset, partition.length);
}

std::optional<uint64_t> FirstFatPartition(const uint8_t (&sector)[kBootSectorBytes]) {
  MbrEntry entries[kPrimaryCount];
  if (!ReadTable(sector, entries)) return std::nullopt;
  for (const MbrEntry& entry : entries) {
    if (IsUsed(entry) && IsOneOf(entry.type, kFatTypes)) return entry.start * kSectorBytes;
  }
  return std::nullopt;
}

}  // namespace host
