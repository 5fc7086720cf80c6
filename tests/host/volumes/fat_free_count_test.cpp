// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The free count where it counts many entries at a time: images made by
// mkfs.fat, then single FAT entries marked used at the edges of the count's
// groups and blocks, past the last cluster, and (FAT32) with only the
// reserved top bits set. Each mark must change the count by exactly what
// it did to that one entry; the unmarked count itself is checked against
// mtools in fat_image_test.cpp. A FAT large enough is counted on several
// threads: the same count, and a failing read reported as one thread
// alone would meet it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel/kernel_fixtures.h"
#include "host/volumes/fat_volume.h"
#include "host/volumes/image_file.h"

namespace host {
namespace {

using kernel_test::RunCommand;
using kernel_test::TempDir;

struct Mark {
  // A cluster's entry; from the end when below 0: -1 the last cluster's,
  // -2 the one before, and End(0) the first entry past the last cluster.
  int64_t entry;
  uint32_t value;
  int change;  // of the free count: -1 for a free cluster marked used
};

constexpr int64_t kFromEnd = int64_t{1} << 40;
constexpr int64_t End(int64_t back) { return -kFromEnd + back; }

struct CountCase {
  const char* name;
  const char* mkfs;  // mkfs.fat's options
  int kib;
  int entry_bytes;
  std::vector<Mark> marks;
};

const CountCase kCases[] = {
    {"FAT16",
     "-F 16 -s 1",
     30 * 1024,
     2,
     // Groups of eight entries: both sides of each edge, the first block's
     // edge at 32,768 entries, and the last two clusters.
     {{3, 0xFFFF, -1},
      {7, 0x0008, -1},
      {8, 0xFFF7, -1},
      {15, 0x0001, -1},
      {16, 0xFFFF, -1},
      {17, 0x0012, -1},
      {32767, 0xFFFF, -1},
      {32768, 0xFFFF, -1},
      {32769, 0x8000, -1},
      {End(-2), 0xFFFF, -1},
      {End(-1), 0xFFFF, -1},
      // Past the last cluster: no cluster, never counted.
      {End(0), 0xFFFF, 0}}},
    {"FAT32",
     "-F 32 -s 1",
     40 * 1024,
     4,
     {{3, 0x0FFFFFFF, -1},
      {4, 0x00000005, -1},
      {7, 0x01000000, -1},
      {8, 0x0FFFFFF8, -1},
      {11, 0x00000100, -1},
      {12, 0xF0000001, -1},
      // Only the reserved bits: still free.
      {13, 0xF0000000, 0},
      {32767, 0x0FFFFFFF, -1},
      {32768, 0x00010000, -1},
      {65536, 0x0FFFFFFF, -1},
      {65537, 0x10000000, 0},
      {End(-2), 0x0FFFFFFF, -1},
      {End(-1), 0x0FFFFFFF, -1},
      {End(0), 0x0FFFFFFF, 0}}},
    {"FAT32 counted on threads",
     "-F 32 -s 1",
     300 * 1024,
     4,
     // Blocks of 16,384 entries, taken by whichever thread is free.
     {{16383, 0x0FFFFFFF, -1},
      {16384, 0x0FFFFFFF, -1},
      {16385, 0x00000002, -1},
      {300000, 0x0FFFFFFF, -1},
      {End(-2), 0x0FFFFFFF, -1},
      {End(-1), 0x0FFFFFFF, -1},
      {End(0), 0x0FFFFFFF, 0}}},
};

uint32_t LittleEndian(const std::vector<char>& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The image's first bytes: its reserved sectors and FATs.
std::vector<char> ReadStart(const std::string& path) {
  std::vector<char> bytes(4 << 20);
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// Writes the entry's bytes into the image in place.
void WriteEntry(const std::string& path, size_t at, uint32_t value, int width) {
  std::fstream image(path, std::ios::binary | std::ios::in | std::ios::out);
  image.seekp(static_cast<std::streamoff>(at));
  for (int i = 0; i < width; ++i) image.put(static_cast<char>(value >> (8 * i)));
  ASSERT_TRUE(image.good()) << path;
}

uint64_t FreeClusters(const std::string& path, uint64_t& clusters) {
  FatVolume volume(path);
  pc::DiskFree free{};
  EXPECT_TRUE(volume.DiskFree(free).ok()) << path;
  clusters = free.total_clusters;
  return free.free_clusters;
}

TEST(FatFreeCount, EachMarkedEntryChangesTheCountByItsOwnChange) {
  for (const CountCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string image = dir / "fat.img";
    RunCommand(std::string("mkfs.fat -C ") + c.mkfs + " " + image + " " + std::to_string(c.kib));
    uint64_t clusters = 0;
    uint64_t fresh = FreeClusters(image, clusters);
    std::vector<char> bytes = ReadStart(image);
    // The first FAT: after the reserved sectors (boot sector, offsets 11 and 14).
    size_t sector = LittleEndian(bytes, 11, 2);
    size_t fat = sector * LittleEndian(bytes, 14, 2);
    size_t fat_bytes = sector * (c.entry_bytes == 2 ? LittleEndian(bytes, 22, 2) : LittleEndian(bytes, 36, 4));
    for (const Mark& mark : c.marks) {
      uint64_t entry = mark.entry < 0 ? clusters + 2 + (mark.entry + kFromEnd) : mark.entry;
      ASSERT_LE((entry + 1) * c.entry_bytes, fat_bytes) << "the FAT has no room for the entry";
      SCOPED_TRACE(::testing::Message() << "entry " << entry << " = " << std::hex << mark.value);
      size_t at = fat + entry * c.entry_bytes;
      ASSERT_EQ(LittleEndian(bytes, at, c.entry_bytes), 0u);
      WriteEntry(image, at, mark.value, c.entry_bytes);
      uint64_t ignored = 0;
      EXPECT_EQ(static_cast<int64_t>(FreeClusters(image, ignored)) - static_cast<int64_t>(fresh),
                mark.change);
      WriteEntry(image, at, 0, c.entry_bytes);
    }
  }
}

// An image whose reads fail where they touch a lost byte, with the fault
// that byte stands for; it may or may not be read on several threads.
class LosingSource final : public ByteSource {
 public:
  struct Lost {
    uint64_t at;
    pc::CriticalCode code;
  };
  LosingSource(std::string path, std::vector<Lost> lost, bool parallel)
      : image_(std::move(path)), lost_(std::move(lost)), parallel_(parallel) {}

  Status Open() override { return image_.Open(); }
  uint64_t size() const override { return image_.size(); }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    for (const Lost& lost : lost_) {
      if (lost.at >= offset && lost.at < offset + length) return Status::Fault(lost.code);
    }
    return image_.Read(offset, buffer, length);
  }
  bool ReadsInParallel() const override { return parallel_; }

 private:
  ImageFile image_;
  std::vector<Lost> lost_;
  bool parallel_;
};

TEST(FatFreeCount, OnThreadsOrNotTheSameCountAndTheFirstFailingRead) {
  TempDir dir;
  std::string image = dir / "fat.img";
  RunCommand("mkfs.fat -C -F 32 -s 1 " + image + " " + std::to_string(300 * 1024));
  std::vector<char> bytes = ReadStart(image);
  const uint64_t fat = LittleEndian(bytes, 11, 2) * LittleEndian(bytes, 14, 2);
  // Entries 100,000 and 500,000: blocks 6 and 30 of the count.
  const LosingSource::Lost early{fat + 4 * 100000, pc::CriticalCode::kSectorNotFound};
  const LosingSource::Lost late{fat + 4 * 500000, pc::CriticalCode::kGeneralFailure};
  struct {
    const char* name;
    std::vector<LosingSource::Lost> lost;
    std::optional<pc::CriticalCode> fault;
  } const cases[] = {
      {"nothing lost", {}, std::nullopt},
      {"one block lost", {late}, late.code},
      {"two lost: the earlier on the FAT", {late, early}, early.code},
  };
  uint64_t want = 0;
  for (const auto& c : cases) {
    for (bool parallel : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (parallel ? ", on threads" : ", one thread"));
      FatVolume volume(std::make_unique<LosingSource>(image, c.lost, parallel));
      pc::DiskFree free{};
      Status status = volume.DiskFree(free);
      EXPECT_EQ(status.fault, c.fault);
      if (!c.fault && !parallel) want = free.free_clusters;
      if (!c.fault) {
        EXPECT_EQ(free.free_clusters, want);
      }
    }
  }
  EXPECT_GT(want, 600000u);
}

}  // namespace
}  // namespace host

