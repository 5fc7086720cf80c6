// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// qcow2 images whose tables send a cluster past the end of the file: the one
// the container fuzzer found, whose last data cluster runs past the end, and
// qemu-img's own image with its first data cluster moved out of the file.
// Neither may make the reader read out of bounds (the asan build watches);
// one the file cannot hold ends in the error stop.
#include <gtest/gtest.h>

#include "host/containers/tale_truth.h"
#include "host/kernel/drive_table.h"

namespace containers_test {
namespace {

using kernel_test::TempDir;

const std::string kCutShort =
    std::string(VOLQUILL_SOURCE_DIR) + "/fuzz/regressions/container/qcow2-cluster-past-end";

// Points the first entry of the first L2 table (the guest's first cluster,
// its boot sector) a tebibyte into a file that ends long before.
constexpr char kMoveFirstCluster[] =
    "python3 -c 'import struct,sys\n"
    "f=open(sys.argv[1],\"r+b\"); h=f.read(48)\n"
    "l1=struct.unpack(\">Q\",h[40:48])[0]; f.seek(l1)\n"
    "l2=struct.unpack(\">Q\",f.read(8))[0]&0x00fffffffffffe00; f.seek(l2)\n"
    "f.write(struct.pack(\">Q\",(1<<63)|(1<<40)))' far.qcow2";

TEST(QcowBoundsTest, ClusterPastTheEndOfTheFile) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // The fuzzer's image: the part of its cluster the file lacks reads as
  // zeros, as QEMU reads it, and the tale goes on.
  Tale cut = SurveyDrive({{'D', kCutShort}}, 'D', dir.path());
  EXPECT_EQ(cut.status, 0);

  std::string disk = dir / "fat16.img";
  RunCommand("mkfs.fat -F 16 -C -n SIXTEEN " + Quote(disk) + " 20480");
  RunCommand("cd " + Quote(dir.path()) + " && qemu-img convert -O qcow2 -o cluster_size=512 " + Quote(disk) +
             " far.qcow2 && " + kMoveFirstCluster);
  std::string far = dir / "far.qcow2";
  std::string before = FileHash(far);
  Tale moved = SurveyDrive({{'D', far}}, 'D', dir.path());
  EXPECT_EQ(moved.status, 1);
  std::vector<std::string> problems;
  host::MakeDriveVolumes({{'D', far}}, dir.path(), &problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_EQ(FileHash(far), before);
}

}  // namespace
}  // namespace containers_test
