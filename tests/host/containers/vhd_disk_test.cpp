// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The program's own reader of dynamic VHDs, byte for byte against the raw
// disk qemu-img converted: reads that cross from a block to the next (one
// of them never written, so absent from the block table), reads that end
// inside a sector, and sectors whose bits in their block's bitmap are
// clear, which read as zeros though the block holds other bytes there. A
// read past the disk's end is a fault, never a short buffer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "host/containers/open_container.h"
#include "host/kernel/kernel_fixtures.h"

namespace containers_test {
namespace {

using kernel_test::Quote;
using kernel_test::RunCommand;
using kernel_test::TempDir;

constexpr uint64_t kBlock = 2 << 20;  // qemu-img's blocks
constexpr uint64_t kSector = 512;

// Three blocks: the first full of noise, the second never written, the
// third noise in its first half.
constexpr char kMakeRaw[] =
    "python3 -c 'import random,sys\n"
    "r=random.Random(7); b=2<<20\n"
    "open(sys.argv[1],\"wb\").write(r.randbytes(b)+bytes(b)+r.randbytes(b//2)+bytes(b//2))' ";

// Clears, in the third block's bitmap, sector 1's bit and sectors 8 to 15's.
constexpr char kClearBits[] =
    "python3 -c 'import struct,sys\n"
    "f=open(sys.argv[1],\"r+b\"); f.seek(16); h=struct.unpack(\">Q\",f.read(8))[0]\n"
    "f.seek(h); d=f.read(1024); t=struct.unpack(\">Q\",d[16:24])[0]\n"
    "f.seek(t+8); s=struct.unpack(\">I\",f.read(4))[0]\n"
    "f.seek(s*512); f.write(bytes([0xbf,0]))' ";

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Span {
  uint64_t offset;
  uint64_t length;
};

TEST(VhdDiskTest, ReadsAsTheRawDiskAcrossBlocksAndClearedSectors) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string raw = dir / "disk.img";
  std::string vhd = dir / "disk.vhd";
  RunCommand(kMakeRaw + Quote(raw) + " && qemu-img convert -f raw -O vpc " + Quote(raw) + " " + Quote(vhd) +
             " && " + kClearBits + Quote(vhd));
  host::OpenedDisk opened = host::OpenContainer(vhd);
  ASSERT_TRUE(opened.source) << opened.problem.subject;
  host::ByteSource& disk = *opened.source;
  EXPECT_TRUE(disk.ReadsInParallel());

  // The disk as it should read: the raw bytes, the cleared sectors zeros,
  // and zeros past the raw image (the VHD's size is rounded up to a
  // cylinder).
  std::vector<uint8_t> truth = Bytes(raw);
  ASSERT_GE(disk.size(), truth.size());
  truth.resize(disk.size());
  std::fill_n(truth.begin() + 2 * kBlock + kSector, kSector, 0);
  std::fill_n(truth.begin() + 2 * kBlock + 8 * kSector, 8 * kSector, 0);

  const uint64_t end = disk.size();
  const Span reads[] = {
      {0, end},
      {kBlock - kSector, 2 * kSector},          // written block to unwritten
      {kBlock - 1, kBlock + 2},                 // three blocks in one read
      {2 * kBlock - 3, 7},                      // unwritten to written, inside sectors
      {2 * kBlock + 100, 1000},                 // over a cleared sector, partly
      {2 * kBlock + 8 * kSector - 1, 8 * kSector + 2},  // over a cleared run
      {2 * kBlock + 9 * kSector + 5, 10},       // inside a cleared sector
      {end - 5, 5},
      {end, 0},
  };
  for (const Span& span : reads) {
    SCOPED_TRACE(testing::Message() << "offset " << span.offset << ", length " << span.length);
    std::vector<uint8_t> got(span.length, 0xEE);
    ASSERT_TRUE(disk.Read(span.offset, got.data(), got.size()).ok());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), truth.begin() + static_cast<std::ptrdiff_t>(span.offset)));
  }

  const Span past[] = {{end - 5, 6}, {end, 1}, {end + 1, 0}, {0, end + 1}};
  for (const Span& span : past) {
    SCOPED_TRACE(testing::Message() << "offset " << span.offset << ", length " << span.length);
    std::vector<uint8_t> got(span.length);
    EXPECT_FALSE(disk.Read(span.offset, got.data(), got.size()).ok());
  }
}

}  // namespace
}  // namespace containers_test
