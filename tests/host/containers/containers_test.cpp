// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Disks in their containers, made here from FAT images that mkfs.fat and
// mtools built: qemu-img's VHD, VHDX, qcow2 (an overlay too) and VMDK, zip and the three
// compressors, and ImageDisk files of this folder's own writer. The tale
// over each tells what mtools says of the raw volume, and no container's
// bytes change. Damaged containers end in the error stop.
#include <gtest/gtest.h>

#include <fstream>

#include "host/containers/tale_truth.h"
#include "host/kernel/drive_table.h"

namespace containers_test {
namespace {

using kernel_test::TempDir;

const std::string kImdWriter = std::string(VOLQUILL_SOURCE_DIR) + "/tests/host/containers/make_imd.py";

class ContainersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    floppy_ = dir_ / "floppy.img";
    RunCommand("mkfs.fat -C -n FAIRY " + Quote(floppy_) + " 1440");
    Populate(floppy_, dir_ / "scratch");
    disk_ = dir_ / "fat16.img";
    RunCommand("mkfs.fat -F 16 -C -n SIXTEEN " + Quote(disk_) + " 20480");
    Populate(disk_, dir_ / "scratch");
  }

  // The tale over the container at path on drive D:, against mtools on the
  // raw volume; the container is as it was afterwards.
  void ExpectTaleOf(const std::string& path, const std::string& raw) {
    SCOPED_TRACE(path);
    std::string before = FileHash(path);
    Tale tale = SurveyDrive({{'D', path}}, 'D', dir_.path());
    EXPECT_EQ(tale.status, 0);
    ExpectSameFigures(tale.figures, MtoolsFigures(raw));
    EXPECT_EQ(FileHash(path), before);
  }

  TempDir dir_;
  std::string floppy_;
  std::string disk_;
};

struct Conversion {
  const char* name;
  const char* options;  // for qemu-img convert
};

constexpr Conversion kConversions[] = {
    {"dynamic.vhd", "-O vpc"},
    {"fixed.vhd", "-O vpc -o subformat=fixed"},
    {"disk.vhdx", "-O vhdx"},
    {"disk.qcow2", "-O qcow2"},
    {"compressed.qcow2", "-O qcow2 -c"},
    {"sparse.vmdk", "-O vmdk -o subformat=monolithicSparse"},
    {"stream.vmdk", "-O vmdk -o subformat=streamOptimized"},
    {"flat.vmdk", "-O vmdk -o subformat=monolithicFlat"},
    {"split.vmdk", "-O vmdk -o subformat=twoGbMaxExtentSparse"},
};

TEST_F(ContainersTest, EmulatorDisks) {
  for (const Conversion& c : kConversions) {
    std::string path = dir_ / c.name;
    RunCommand("qemu-img convert -f raw " + std::string(c.options) + " " + Quote(disk_) + " " + Quote(path));
    ExpectTaleOf(path, disk_);
  }
  // An overlay reads through to its backing file, named relative to it.
  RunCommand("cd " + Quote(dir_.path()) + " && qemu-img convert -O qcow2 " + Quote(disk_) +
             " base.qcow2 && qemu-img create -q -f qcow2 -b base.qcow2 -F qcow2 overlay.qcow2");
  ExpectTaleOf(dir_ / "overlay.qcow2", disk_);
}

TEST_F(ContainersTest, ArchivedFloppies) {
  // The archive's first member is no disk: the image is found after it.
  RunCommand("echo read me > " + Quote(dir_ / "README"));
  RunCommand("cd " + Quote(dir_.path()) + " && zip -q floppy.zip README floppy.img");
  ExpectTaleOf(dir_ / "floppy.zip", floppy_);
  for (const char* tool : {"gzip", "xz", "bzip2"}) {
    std::string path = dir_ / (std::string("floppy.") + tool);
    RunCommand(std::string(tool) + " -c " + Quote(floppy_) + " > " + Quote(path));
    ExpectTaleOf(path, floppy_);
  }
}

TEST_F(ContainersTest, ImageDiskFloppies) {
  const char* variants[] = {"", "--interleave"};
  for (const char* variant : variants) {
    std::string path = dir_ / "floppy.imd";
    RunCommand("python3 " + Quote(kImdWriter) + " " + Quote(floppy_) + " " + Quote(path) + " 80 2 18 " + variant);
    ExpectTaleOf(path, floppy_);
  }
}

// A container spoilt as a copy or a disk spoils them.
struct Damage {
  const char* name;
  const char* make;  // a shell command in the test's folder; $D is the FAT16 volume, $F the floppy
  const char* problem;  // the line for the user when the drive is mapped; "" for none
};

constexpr Damage kDamages[] = {
    {"cut.vhd", "qemu-img convert -O vpc $D cut.vhd && truncate -s 8192 cut.vhd", "drive D: the VHD image is damaged or incomplete"},
    // The block table of a dynamic VHD begins at 1,536: every entry points past the end.
    {"table.vhd", "qemu-img convert -O vpc $D table.vhd && "
                  "printf '\\x7f\\xff\\xff\\xf0%.0s' $(seq 64) | dd of=table.vhd bs=1 seek=1536 conv=notrunc status=none",
     ""},
    {"cut.qcow2", "qemu-img convert -O qcow2 $D cut.qcow2 && truncate -s 4096 cut.qcow2",
     "drive D: the qcow image is damaged or incomplete"},
    {"orphan.qcow2", "qemu-img convert -O qcow2 $D gone.qcow2 && "
                     "qemu-img create -q -f qcow2 -b gone.qcow2 -F qcow2 orphan.qcow2 && rm gone.qcow2",
     "drive D: the qcow image is damaged or incomplete"},
    {"cut.vmdk", "qemu-img convert -O vmdk $D cut.vmdk && truncate -s 2048 cut.vmdk",
     "drive D: the VMDK image is damaged or incomplete"},
    {"cut.zip", "zip -q -j cut.zip $F && truncate -s 600 cut.zip", "drive D: the archive is damaged or incomplete"},
    {"text.zip", "echo nothing > notes.txt && zip -q text.zip notes.txt", "drive D: the archive holds no disk image"},
    {"cut.xz", "xz -c $F > cut.xz && truncate -s 300 cut.xz", "drive D: the archive is damaged or incomplete"},
    {"cut.imd", "python3 $W $F cut.imd 80 2 18 && truncate -s 5000 cut.imd",
     "drive D: the ImageDisk image is damaged or incomplete"},
    {"missing.imd", "python3 $W $F missing.imd 80 2 18 --missing 0/0/1", ""},
    {"error.imd", "python3 $W $F error.imd 80 2 18 --data-error 0/0/2", ""},
};

TEST_F(ContainersTest, DamagedContainersEndInTheErrorStop) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    RunCommand("cd " + Quote(dir_.path()) + " && D=" + Quote(disk_) + " F=" + Quote(floppy_) + " W=" +
               Quote(kImdWriter) + " && " + d.make);
    std::string path = dir_ / d.name;
    std::string before = FileHash(path);
    Tale tale = SurveyDrive({{'D', path}}, 'D', dir_.path());
    EXPECT_EQ(tale.status, 1);
    std::vector<std::string> problems;
    host::MakeDriveVolumes({{'D', path}}, dir_.path(), &problems);
    std::vector<std::string> want;
    // The line names the file after the letter.
    if (*d.problem) want.push_back(std::string(d.problem).insert(9, path + ": "));
    EXPECT_EQ(problems, want);
    EXPECT_EQ(FileHash(path), before);
  }
}

}  // namespace
}  // namespace containers_test
