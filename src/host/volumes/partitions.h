// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The partitions of a disk: an MBR's four entries with the chain of logical
// drives in an extended partition, or a GPT's entries. Each is numbered as
// fdisk numbers them (1 to 4 primary, 5 on logical; a GPT's entries from 1)
// and says whether it may hold FAT, so a drive can be lettered as DOS
// lettered them. A chain that loops or an entry outside the disk is unknown
// media, never a hang. A GPT is read as fdisk reads it: its header's and
// entry array's CRCs checked, the backup at the disk's end read where the
// primary copy is damaged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/volumes/byte_source.h"
#include "host/volumes/drive_problem.h"
#include "host/volumes/fat_layout.h"

namespace host {

enum class PartitionKind : uint8_t { kPrimary, kLogical };

struct Partition {
  int number = 0;
  PartitionKind kind = PartitionKind::kPrimary;
  bool fat = false;  // a FAT type (hidden ones too), a GPT basic data or EFI system entry
  uint64_t offset = 0;  // bytes from the disk's start
  uint64_t length = 0;
};

// The disk's partitions in table order (primary, then the logical drives in
// chain order); none when the first sector holds no partition table.
Status ReadPartitions(ByteSource& disk, std::vector<Partition>& partitions);
// The same, with a note for the user where the disk was read other than as
// it should be (a GPT read from its backup, as its primary copy is damaged),
// else none.
Status ReadPartitions(ByteSource& disk, std::vector<Partition>& partitions, DriveProblem& note);

// The order DOS gave drive letters to the FAT partitions of several disks:
// each disk's first primary one, then each disk's logical drives, then the
// other primary ones. Items are (disk, index into that disk's list).
struct LetterOrderItem {
  size_t disk = 0;
  size_t partition = 0;
};
std::vector<LetterOrderItem> DosLetterOrder(const std::vector<std::vector<Partition>>& disks);

// A window onto one partition of the disk.
std::unique_ptr<ByteSource> PartitionWindow(std::shared_ptr<ByteSource> disk, const Partition& partition);

// The byte offset of the first FAT partition of an MBR partition table in
// this sector (its primary entries only); nothing when it holds none.
std::optional<uint64_t> FirstFatPartition(const uint8_t (&sector)[kBootSectorBytes]);

}  // namespace host
