// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/fat_volume.h"

#include <endian.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "host/volumes/dos_attributes.h"
#include "host/volumes/image_file.h"
#include "host/volumes/partitions.h"
#include "host/volumes/shared_work.h"

namespace host {
namespace {

constexpr uint8_t kEndOfDirectory = 0x00;
constexpr uint8_t kDeleted = 0xE5;
// A name that begins with E5h is stored with 05h in its place.
constexpr uint8_t kKanjiE5 = 0x05;
constexpr uint8_t kLongNameBits = 0x0F;
// No FAT directory holds more entries than this.
constexpr uint32_t kMostDirEntries = 65536;
constexpr size_t kFatBlockBytes = 4096;
// The free count reads the FAT in blocks of this many entries, into
// buffers of at most 64 KiB: the allocator takes larger ones from fresh
// mappings, and copying into fresh pages made a whole count three times
// slower.
constexpr uint32_t kCountBlockEntries = 1u << 14;
// A FAT of this many blocks or more is counted on a few threads, where the
// image may be read on several at once: the copying out of the page cache,
// most of the time, then goes side by side (a 32 GiB FAT32 in about half
// the time). More than four gain nothing.
constexpr uint32_t kThreadedCountBlocks = 32;
constexpr unsigned kMostCountThreads = 4;

uint32_t Word(const uint8_t* bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t Long(const uint8_t* bytes, size_t at) {
  return Word(bytes, at) | Word(bytes, at + 2) << 16;
}

uint64_t FatByteOffset(FatType type, uint32_t cluster) {
  switch (type) {
    case FatType::kFat12:
      return cluster + cluster / 2;
    case FatType::kFat16:
      return uint64_t{cluster} * 2;
    case FatType::kFat32:
      return uint64_t{cluster} * 4;
  }
  return 0;
}

size_t FatEntryBytes(FatType type) { return type == FatType::kFat32 ? 4 : 2; }

uint32_t DecodeEntry(FatType type, uint32_t cluster, const uint8_t* bytes) {
  switch (type) {
    case FatType::kFat12: {
      uint32_t pair = Word(bytes, 0);
      return (cluster & 1) ? pair >> 4 : pair & 0xFFF;
    }
    case FatType::kFat16:
      return Word(bytes, 0);
    case FatType::kFat32:
      return Long(bytes, 0) & 0x0FFFFFFF;
  }
  return 0;
}

// Whole groups of FAT16 or FAT32 entries, counted in vector registers:
// GCC's and Clang's vector types make the comparison eight or sixteen lanes
// wide at every optimisation level, so that counting keeps up with the
// bytes coming in. A lane that compares equal is all ones, so subtracting
// it counts it; no lane can overflow within one block of kCountBlockEntries.
using Lanes32 = uint32_t __attribute__((vector_size(16)));
using Lanes16 = uint16_t __attribute__((vector_size(16)));
constexpr size_t kLaneBytes = 16;

template <typename Lanes>
uint64_t CountZeroLanes(const uint8_t* bytes, size_t groups, Lanes mask) {
  Lanes zeros = {};
  for (size_t group = 0; group < groups; ++group) {
    Lanes value;
    std::memcpy(&value, bytes + group * kLaneBytes, kLaneBytes);
    zeros -= reinterpret_cast<Lanes>((value & mask) == 0);
  }
  uint64_t total = 0;
  for (size_t lane = 0; lane < kLaneBytes / sizeof zeros[0]; ++lane) total += zeros[lane];
  return total;
}

bool Fat12EntryZero(const uint8_t* fat, uint32_t i) {
  const uint8_t* at = fat + i + i / 2;
  return ((i & 1) ? (at[0] >> 4 | at[1] << 4) : (at[0] | (at[1] & 0x0F) << 8)) == 0;
}

bool Fat16EntryZero(const uint8_t* fat, uint32_t i) { return (fat[2 * i] | fat[2 * i + 1]) == 0; }

bool Fat32EntryZero(const uint8_t* fat, uint32_t i) {
  // The top four bits are reserved.
  return (fat[4 * size_t{i}] | fat[4 * size_t{i} + 1] | fat[4 * size_t{i} + 2] |
          (fat[4 * size_t{i} + 3] & 0x0F)) == 0;
}

// The entries first .. end - 1 one by one.
template <bool (*kZero)(const uint8_t*, uint32_t)>
uint64_t CountOneByOne(const uint8_t* fat, uint32_t first, uint32_t end) {
  uint64_t zeros = 0;
  for (uint32_t i = first; i < end; ++i) zeros += kZero(fat, i);
  return zeros;
}

// The entries first .. end - 1: one by one up to a whole group, then group
// by group, then one by one again.
template <typename Lanes, bool (*kZero)(const uint8_t*, uint32_t)>
uint64_t CountInGroups(const uint8_t* fat, uint32_t first, uint32_t end, Lanes mask) {
  constexpr uint32_t kPerGroup = kLaneBytes / sizeof(Lanes{}[0]);
  uint32_t head = std::min(end, (first + kPerGroup - 1) / kPerGroup * kPerGroup);
  uint32_t groups = (end - head) / kPerGroup;
  uint32_t tail = head + groups * kPerGroup;
  return CountOneByOne<kZero>(fat, first, head) +
         CountZeroLanes(fat + size_t{head} * sizeof(Lanes{}[0]), groups, mask) +
         CountOneByOne<kZero>(fat, tail, end);
}

// The entries equal to 0 among entries first .. end - 1 of a stretch of
// the FAT that begins with entry 0 of the stretch.
uint64_t CountZeroEntries(FatType type, const uint8_t* fat, uint32_t first, uint32_t end) {
  switch (type) {
    case FatType::kFat12:
      // At most 4,084 clusters: one by one is quick enough.
      return CountOneByOne<Fat12EntryZero>(fat, first, end);
    case FatType::kFat16:
      return CountInGroups<Lanes16, Fat16EntryZero>(fat, first, end, Lanes16{} + 0xFFFF);
    case FatType::kFat32: {
      // The mask in the entries' own byte order, little-endian on disk.
      uint32_t reserved_bits_clear = htole32(0x0FFFFFFF);
      return CountInGroups<Lanes32, Fat32EntryZero>(fat, first, end,
                                                     Lanes32{} + reserved_bits_clear);
    }
  }
  return 0;
}

// Appends the entries of one stretch of a directory; false once the end
// marker is reached.
bool AddEntries(const std::vector<uint8_t>& bytes, const FatLayout& layout, bool root,
                Listing& listing) {
  for (size_t at = 0; at + kDirEntryBytes <= bytes.size(); at += kDirEntryBytes) {
    const uint8_t* record = bytes.data() + at;
    if (record[0] == kEndOfDirectory) return false;
    if (record[0] == kDeleted) continue;
    uint8_t attributes = record[11];
    if ((attributes & kDosAttributeBits) == kLongNameBits) continue;
    DirEntry entry;
    std::copy(record, record + entry.fcb.size(), entry.fcb.begin());
    if (entry.fcb[0] == kKanjiE5) entry.fcb[0] = kDeleted;
    // The root holds no "." or ".." as DOS shows it.
    if (root && (entry.name() == "." || entry.name() == "..")) continue;
    entry.attributes = attributes;
    entry.time = static_cast<uint16_t>(Word(record, 22));
    entry.date = static_cast<uint16_t>(Word(record, 24));
    entry.place = Word(record, 26);
    if (layout.type == FatType::kFat32) entry.place |= Word(record, 20) << 16;
    entry.size = Long(record, 28);
    listing.entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

FatVolume::FatVolume(std::string image_path)
    : image_(std::make_unique<ImageFile>(std::move(image_path))) {}

FatVolume::FatVolume(std::unique_ptr<ByteSource> image) : image_(std::move(image)) {}

Status FatVolume::Open() {
  if (layout_) return {};
  Status status = image_->Open();
  if (!status.ok()) return status;
  uint8_t sector[kBootSectorBytes];
  status = image_->Read(0, sector, sizeof sector);
  if (!status.ok()) return status;
  std::optional<FatLayout> layout = ParseBootSector(sector, 0);
  if (!layout) {
    // A disk: the volume is its first FAT partition, the one DOS made C:.
    std::vector<Partition> partitions;
    status = ReadPartitions(*image_, partitions);
    if (!status.ok()) return status;
    std::vector<LetterOrderItem> order = DosLetterOrder({partitions});
    if (order.empty()) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    image_ = PartitionWindow(std::shared_ptr<ByteSource>(std::move(image_)),
                             partitions[order.front().partition]);
    status = image_->Read(0, sector, sizeof sector);
    if (!status.ok()) return status;
    layout = ParseBootSector(sector, 0);
  }
  // The whole volume must lie in the image: a shorter one was cut.
  if (!layout || layout->VolumeEnd() > image_->size()) {
    return Status::Fault(pc::CriticalCode::kUnknownMedia);
  }
  layout_ = layout;
  return {};
}

Status FatVolume::FatEntry(uint32_t cluster, uint32_t& value) {
  const FatLayout& layout = *layout_;
  uint64_t at = FatByteOffset(layout.type, cluster);
  size_t length = FatEntryBytes(layout.type);
  uint64_t block = at / kFatBlockBytes * kFatBlockBytes;
  if ((at + length - 1) / kFatBlockBytes * kFatBlockBytes != block) {
    // An entry across two blocks is read on its own.
    uint8_t bytes[4] = {};
    Status status = image_->Read(layout.FatOffset() + at, bytes, length);
    if (!status.ok()) return status;
    value = DecodeEntry(layout.type, cluster, bytes);
    return {};
  }
  if (fat_block_.empty() || fat_block_start_ != block) {
    size_t bytes = static_cast<size_t>(std::min<uint64_t>(kFatBlockBytes, layout.FatBytes() - block));
    std::vector<uint8_t> loaded(bytes);
    Status status = image_->Read(layout.FatOffset() + block, loaded.data(), bytes);
    if (!status.ok()) return status;
    fat_block_ = std::move(loaded);
    fat_block_start_ = block;
  }
  value = DecodeEntry(layout.type, cluster, fat_block_.data() + (at - block));
  return {};
}

Status FatVolume::Chain(uint32_t first, std::vector<uint32_t>& clusters) {
  const FatLayout& layout = *layout_;
  // A directory's chain is never longer than its largest size, nor than
  // the volume: one that goes on loops.
  uint32_t most = std::min<uint32_t>(
      layout.cluster_count,
      (kMostDirEntries * kDirEntryBytes + layout.ClusterBytes() - 1) / layout.ClusterBytes());
  clusters.clear();
  uint32_t cluster = first;
  for (;;) {
    if (!layout.IsDataCluster(cluster) || clusters.size() >= most) {
      return Status::Fault(pc::CriticalCode::kUnknownMedia);
    }
    clusters.push_back(cluster);
    uint32_t next = 0;
    Status status = FatEntry(cluster, next);
    if (!status.ok()) return status;
    if (next >= layout.EndOfChain()) return {};
    cluster = next;
  }
}

std::string FatVolume::DirectoryKey(const DirPath& path) const {
  return path.empty() ? std::string("root") : "cluster " + std::to_string(path.back().first_cluster);
}

Status FatVolume::ReadDirectory(const DirPath& path, Listing& listing) {
  Status status = Open();
  if (!status.ok()) return status;
  const FatLayout& layout = *layout_;
  listing.entries.clear();
  bool root = path.empty();
  if (root && layout.type != FatType::kFat32) {
    std::vector<uint8_t> bytes(size_t{layout.root_entries} * kDirEntryBytes);
    status = image_->Read(layout.RootOffset(), bytes.data(), bytes.size());
    if (!status.ok()) return status;
    AddEntries(bytes, layout, true, listing);
  } else {
    std::vector<uint32_t> clusters;
    status = Chain(root ? layout.root_cluster : path.back().first_cluster, clusters);
    if (!status.ok()) return status;
    std::vector<uint8_t> bytes(layout.ClusterBytes());
    for (uint32_t cluster : clusters) {
      status = image_->Read(layout.ClusterOffset(cluster), bytes.data(), bytes.size());
      if (!status.ok()) return status;
      if (!AddEntries(bytes, layout, root, listing)) break;
    }
  }
  listing.Index();
  return {};
}

namespace {

// One free count, shared by the threads that take part: each takes the
// next block of entries until none are left or a read has failed.
struct FreeCount {
  ByteSource* image = nullptr;
  const FatLayout* layout = nullptr;
  uint32_t blocks = 0;
  std::atomic<uint32_t> next{0};
  std::atomic<uint64_t> free{0};
  std::atomic<bool> failed{false};
  std::vector<std::unique_ptr<uint8_t[]>> buffers;  // BufferBytes() each
  std::atomic<unsigned> next_slot{0};
  // Held only to note a failure, which is rare; a spin of its own, as the
  // page's C++ library has no mutex.
  std::atomic_flag failure_lock;
  uint32_t failed_block = 0;
  Status failure;

  // The bytes a block's entries take; the last FAT12 entry of a block may
  // end in the byte after it.
  size_t BufferBytes() const {
    uint64_t bytes = FatByteOffset(layout->type, std::min(End(), kCountBlockEntries)) + 1;
    return static_cast<size_t>(std::min(bytes, layout->FatBytes()));
  }
  uint32_t End() const { return layout->cluster_count + 2; }

  void Take(uint8_t* buffer) {
    for (;;) {
      uint32_t block = next.fetch_add(1, std::memory_order_relaxed);
      if (block >= blocks || failed.load(std::memory_order_relaxed)) return;
      Status status = CountBlock(block, buffer);
      if (!status.ok()) Fail(block, status);
    }
  }

  // Blocks are taken in order, so the one that failed first on the FAT is
  // the one reported, as one thread alone would have.
  void Fail(uint32_t block, const Status& status) {
    while (failure_lock.test_and_set(std::memory_order_acquire)) {
    }
    if (!failed.load(std::memory_order_relaxed) || block < failed_block) {
      failed_block = block;
      failure = status;
    }
    failed.store(true, std::memory_order_relaxed);
    failure_lock.clear(std::memory_order_release);
  }

  // Blocks hold an even number of entries, so a FAT12 block starts on a
  // whole byte. Entries 0 and 1 are no clusters.
  Status CountBlock(uint32_t block, uint8_t* buffer) {
    uint32_t first = block * kCountBlockEntries;
    uint32_t last = std::min(End(), first + kCountBlockEntries);
    uint64_t from = FatByteOffset(layout->type, first);
    uint64_t to = std::min(FatByteOffset(layout->type, last) + 1, layout->FatBytes());
    Status status = image->Read(layout->FatOffset() + from, buffer, static_cast<size_t>(to - from));
    if (!status.ok()) return status;
    free.fetch_add(CountZeroEntries(layout->type, buffer, std::max<uint32_t>(first, 2) - first, last - first),
                   std::memory_order_relaxed);
    return {};
  }
};

// A thread's share, with one of the buffers the count was given: buffers
// from the calling thread, as a thread of its own would take its first
// memory from a new arena of the allocator.
void TakeBlocks(FreeCount& count) {
  unsigned slot = count.next_slot.fetch_add(1, std::memory_order_relaxed);
  if (slot < count.buffers.size()) count.Take(count.buffers[slot].get());
}

}  // namespace

Status FatVolume::CountFree(uint64_t& free) {
  free = 0;
  FreeCount count;
  count.image = image_.get();
  count.layout = &*layout_;
  count.blocks = (count.End() + kCountBlockEntries - 1) / kCountBlockEntries;
  unsigned threads = 1;
  if (count.blocks >= kThreadedCountBlocks && image_->ReadsInParallel()) {
    threads = std::min({UsableProcessors(), kMostCountThreads, count.blocks / 8});
  }
  for (unsigned t = 0; t < threads; ++t) {
    count.buffers.push_back(std::make_unique_for_overwrite<uint8_t[]>(count.BufferBytes()));
  }
  ShareWork(threads, [&count] { TakeBlocks(count); });
  if (count.failed) return count.failure;
  free = count.free;
  return {};
}

Status FatVolume::DiskFree(pc::DiskFree& free) {
  Status status = Open();
  if (!status.ok()) return status;
  uint64_t free_clusters = 0;
  status = CountFree(free_clusters);
  if (!status.ok()) return status;
  free.free_clusters = free_clusters;
  free.total_clusters = layout_->cluster_count;
  free.bytes_per_sector = layout_->bytes_per_sector;
  free.sectors_per_cluster = layout_->sectors_per_cluster;
  return {};
}

Status FatVolume::CheckEnter(const DirPath& path) {
  Status status = Open();
  if (!status.ok()) return status;
  // A directory whose chain does not hold together is no place to be.
  bool fixed_root = path.empty() && layout_->type != FatType::kFat32;
  if (fixed_root) return {};
  std::vector<uint32_t> clusters;
  return Chain(path.empty() ? layout_->root_cluster : path.back().first_cluster, clusters);
}

}  // namespace host
