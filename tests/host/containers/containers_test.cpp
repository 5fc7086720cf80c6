// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Disks in their containers, made here from FAT images that mkfs.fat and
// mtools built: qemu-img's VHD, VHDX, qcow2 and VMDK, the disks they stand
// on, zip and the three compressors, ImageDisk files of this folder's own
// writer, and the TeleDisk, CopyQM and CFI files of libdsk's dsktrans. The
// tale over each tells what mtools says of the raw volume, and no
// container's bytes change. Damaged and hostile containers end in the
// error stop, with a line that says why.
#include <gtest/gtest.h>

#include <fstream>

#include "host/containers/tale_truth.h"
#include "host/kernel/drive_table.h"

namespace containers_test {
namespace {

using kernel_test::TempDir;

const std::string kImdWriter = std::string(VOLQUILL_SOURCE_DIR) + "/tests/host/containers/make_imd.py";
const std::string kTd0Packer = std::string(VOLQUILL_SOURCE_DIR) + "/tests/host/containers/make_td0_advanced.py";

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
}

// A disk over the disk it stands on: a qcow2 or qcow overlay over a qcow2, a
// qcow or a raw base (in the format the overlay records, or by the base's
// signature where it records none), a VMDK delta disk over its parent, a
// VMDK descriptor over a flat extent, a differencing VHD over its parent.
struct Chain {
  const char* name;
  const char* make;  // a shell command in the test's folder, where the FAT16 volume is fat16.img
};

const std::string kVhdChild = std::string(VOLQUILL_SOURCE_DIR) + "/tests/host/containers/make_differencing_vhd.py";

constexpr Chain kChains[] = {
    {"overlay.qcow2", "qemu-img convert -O qcow2 fat16.img base.qcow2 && "
                      "qemu-img create -q -f qcow2 -b base.qcow2 -F qcow2 overlay.qcow2"},
    {"raw-base.qcow2", "qemu-img create -q -f qcow2 -b fat16.img -F raw raw-base.qcow2"},
    {"two-over-raw.qcow2", "qemu-img create -q -f qcow2 -b fat16.img -F raw middle.qcow2 && "
                           "qemu-img create -q -f qcow2 -o cluster_size=4096 -b middle.qcow2 -F qcow2 two-over-raw.qcow2"},
    // The backing format's extension renamed to one nobody reads: the base's signature decides.
    {"unrecorded.qcow2", "qemu-img create -q -f qcow2 -b fat16.img -F raw unrecorded.qcow2 && python3 -c '"
                         "d=bytearray(open(\"unrecorded.qcow2\",\"rb\").read(65536)); i=d.find(bytes.fromhex(\"e2792aca\")); "
                         "d[i:i+4]=bytes(4*[0x7e]); open(\"unrecorded.qcow2\",\"r+b\").write(d)'"},
    {"v1-over-raw.qcow", "qemu-img create -q -f qcow -b fat16.img -F raw v1-over-raw.qcow"},
    {"over-v1.qcow2", "qemu-img convert -O qcow fat16.img v1.qcow && "
                      "qemu-img create -q -f qcow2 -b v1.qcow -F qcow over-v1.qcow2"},
    {"delta.vmdk", "qemu-img convert -O vmdk fat16.img parent.vmdk && "
                   "qemu-img create -q -f vmdk -b parent.vmdk -F vmdk delta.vmdk"},
    {"by-hand.vmdk", "printf '# Disk DescriptorFile\\nversion=1\\nCID=fffffffe\\nparentCID=ffffffff\\n"
                     "createType=\"monolithicFlat\"\\n\\n# Extent description\\nRW 40960 FLAT \"fat16.img\" 0\\n"
                     "\\n# The Disk Data Base\\n#DDB\\n\\nddb.adapterType = \"ide\"\\n' > by-hand.vmdk"},
    {"child.vhd", "qemu-img convert -O vpc fat16.img parent.vhd && python3 $V parent.vhd child.vhd 'C:\\disks\\parent.vhd'"},
    // A child with a block of its own, every sector of it the child's.
    {"own-block.vhd", "qemu-img convert -O vpc fat16.img parent.vhd && "
                      "python3 $V parent.vhd own-block.vhd 'C:\\disks\\parent.vhd' 255"},
};

TEST_F(ContainersTest, DisksOverTheDisksTheyStandOn) {
  for (const Chain& c : kChains) {
    RunCommand("cd " + Quote(dir_.path()) + " && V=" + Quote(kVhdChild) + " && " + c.make);
    ExpectTaleOf(dir_ / c.name, disk_);
  }
}

TEST_F(ContainersTest, ArchivedFloppies) {
  // The archive's first member is no disk: the image is found after it.
  RunCommand("echo read me > " + Quote(dir_ / "README"));
  RunCommand("cd " + Quote(dir_.path()) + " && zip -q floppy.zip README floppy.img");
  ExpectTaleOf(dir_ / "floppy.zip", floppy_);
  // A plain tar, whose first member is passed over without being read.
  RunCommand("cd " + Quote(dir_.path()) + " && tar cf floppy.tar README floppy.img");
  ExpectTaleOf(dir_ / "floppy.tar", floppy_);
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

// Floppies as libdsk's dsktrans writes them, of floppies of each size.
struct Transfer {
  const char* name;
  const char* type;  // dsktrans -otype
  int kilobytes;     // the floppy's, for mkfs.fat
};

constexpr Transfer kTransfers[] = {
    {"floppy.td0", "tele", 1440},
    {"floppy.cqm", "copyqm", 1440},
    {"floppy.cfi", "cfi", 1440},
    {"small.td0", "tele", 360},
    {"small.cqm", "copyqm", 720},
    {"small.cfi", "cfi", 360},
    // Known by their bytes, never by their names.
    {"teledisk.img", "tele", 720},
    {"copyqm.cfi", "copyqm", 360},
};

TEST_F(ContainersTest, TeleDiskCopyQmAndCfiFloppies) {
  for (const Transfer& t : kTransfers) {
    std::string raw = dir_ / (std::to_string(t.kilobytes) + ".img");
    if (t.kilobytes == 1440) {
      raw = floppy_;
    } else if (!std::ifstream(raw)) {
      RunCommand("mkfs.fat -C -n SMALL " + Quote(raw) + " " + std::to_string(t.kilobytes));
      Populate(raw, dir_ / "scratch");
    }
    std::string path = dir_ / t.name;
    RunCommand("dsktrans -itype raw -otype " + std::string(t.type) + " " + Quote(raw) + " " + Quote(path) +
               " > /dev/null 2>&1");
    ExpectTaleOf(path, raw);
  }
  RunCommand("cp " + Quote(floppy_) + " " + Quote(dir_ / "raw.td0"));
  ExpectTaleOf(dir_ / "raw.td0", floppy_);
}

// TeleDisk's advanced compression, which dsktrans does not write: this
// folder's packer (whose files libdsk's own unpacker reads) packs what it
// wrote. One floppy with a file of noise, which packs into more symbols
// than the code's frequencies hold, so that they are halved on the way.
TEST_F(ContainersTest, AdvancedTeleDiskFloppies) {
  std::string noisy = dir_ / "noisy.img";
  RunCommand("cp " + Quote(floppy_) + " " + Quote(noisy) + " && python3 -c 'import random, sys; "
             "sys.stdout.buffer.write(random.Random(1).randbytes(100000))' > " + Quote(dir_ / "NOISE.BIN") +
             " && mcopy -i " + Quote(noisy) + " " + Quote(dir_ / "NOISE.BIN") + " ::NOISE.BIN");
  for (const std::string& raw : {floppy_, noisy}) {
    std::string normal = dir_ / "normal.td0";
    std::string advanced = dir_ / "advanced.td0";
    RunCommand("dsktrans -itype raw -otype tele " + Quote(raw) + " " + Quote(normal) + " > /dev/null 2>&1 && python3 " +
               Quote(kTd0Packer) + " " + Quote(normal) + " " + Quote(advanced));
    ExpectTaleOf(advanced, raw);
  }
}

// A container spoilt as a copy or a disk spoils them.
struct Damage {
  const char* name;
  // A shell command in the test's folder; $D is the FAT16 volume, $F the
  // floppy, $W the ImageDisk writer, $V the differencing VHD writer, $P the
  // TeleDisk packer.
  const char* make;
  const char* problem;  // the line for the user when the drive is mapped; "" for none
};

constexpr Damage kDamages[] = {
    {"cut.vhd", "qemu-img convert -O vpc $D cut.vhd && truncate -s 8192 cut.vhd", "drive D: the VHD image is damaged or incomplete"},
    // The block table of a dynamic VHD begins at 1,536: every entry points
    // past the end, which is said when the drive is mapped.
    {"table.vhd", "qemu-img convert -O vpc $D table.vhd && "
                  "printf '\\x7f\\xff\\xff\\xf0%.0s' $(seq 64) | dd of=table.vhd bs=1 seek=1536 conv=notrunc status=none",
     "drive D: the VHD image is damaged or incomplete"},
    // A child's block of its own with one sector in each eight its own
    // (bitmap bytes 40h), which libvhdi would read as seven.
    {"partly.vhd", "qemu-img convert -O vpc $D parent.vhd && python3 $V parent.vhd partly.vhd 'C:\\parent.vhd' 64",
     "drive D: differencing VHD has blocks whose sectors are partly its parent's, which this program does not read"},
    {"cut.qcow2", "qemu-img convert -O qcow2 $D cut.qcow2 && truncate -s 4096 cut.qcow2",
     "drive D: the qcow image is damaged or incomplete"},
    {"orphan.qcow2", "qemu-img convert -O qcow2 $D gone.qcow2 && "
                     "qemu-img create -q -f qcow2 -b gone.qcow2 -F qcow2 orphan.qcow2 && rm gone.qcow2",
     "drive D: its backing file $DIR/gone.qcow2: No such file or directory"},
    {"loop.qcow2", "qemu-img create -q -f qcow2 -u -b other.qcow2 -F qcow2 loop.qcow2 20M && "
                   "qemu-img create -q -f qcow2 -u -b loop.qcow2 -F qcow2 other.qcow2 20M",
     "drive D: the qcow image is damaged or incomplete"},
    // A file the image names that is no image: never opened to block, never read.
    {"fifo.qcow2", "rm -f fifo && mkfifo fifo && qemu-img create -q -f qcow2 -u -b fifo -F raw fifo.qcow2 20M",
     "drive D: its backing file $DIR/fifo: a FIFO, not a disk image"},
    {"device.qcow2", "qemu-img create -q -f qcow2 -u -b /dev/zero -F raw device.qcow2 20M",
     "drive D: its backing file /dev/zero: a character device, not a disk image"},
    {"fifo.vhd", "rm -f fifo && mkfifo fifo && qemu-img convert -O vpc $F floppy.vhd && "
                 "python3 $V floppy.vhd fifo.vhd 'C:\\fifo'",
     "drive D: its parent $DIR/fifo: a FIFO, not a disk image"},
    {"fifo.vmdk", "rm -f fifo && mkfifo fifo && printf '# Disk DescriptorFile\\nversion=1\\nCID=fffffffe\\n"
                  "parentCID=ffffffff\\ncreateType=\"monolithicFlat\"\\n\\n# Extent description\\n"
                  "RW 2880 FLAT \"fifo\" 0\\n\\n# The Disk Data Base\\n#DDB\\n' > fifo.vmdk",
     "drive D: its extent $DIR/fifo: a FIFO, not a disk image"},
    {"orphan.vmdk", "qemu-img convert -O vmdk $F gone.vmdk && qemu-img create -q -f vmdk -b gone.vmdk -F vmdk "
                    "orphan.vmdk && rm gone.vmdk",
     "drive D: its parent $DIR/gone.vmdk: No such file or directory"},
    // What libqcow would read wrongly is refused by name.
    {"zstd.qcow2", "qemu-img convert -O qcow2 -c -o compression_type=zstd $F zstd.qcow2",
     "drive D: qcow2 image uses zstd compression, which this program does not read"},
    {"subclusters.qcow2", "qemu-img convert -O qcow2 -o extended_l2=on $F subclusters.qcow2",
     "drive D: qcow2 image uses extended L2 entries (subclusters), which this program does not read"},
    {"external.qcow2", "qemu-img convert -O qcow2 -o data_file=external.raw $F external.qcow2",
     "drive D: qcow2 image keeps its data in an external data file, which this program does not read"},
    {"encrypted.qcow2", "qemu-img convert -O qcow2 --object secret,id=s,data=key -o encrypt.format=aes,"
                        "encrypt.key-secret=s $F encrypted.qcow2",
     "drive D: qcow image is encrypted, which this program does not read"},
    // Bit 10 of the incompatible features, which no QEMU has defined.
    {"future.qcow2", "qemu-img convert -O qcow2 $F future.qcow2 && printf '\\004' | "
                     "dd of=future.qcow2 bs=1 seek=78 conv=notrunc status=none",
     "drive D: qcow2 image uses incompatible feature bit 10, which this program does not read"},
    {"on-vmdk.qcow2", "qemu-img convert -O vmdk $F base.vmdk && qemu-img create -q -f qcow2 -b base.vmdk -F vmdk "
                      "on-vmdk.qcow2",
     "drive D: its backing file $DIR/base.vmdk: a qcow overlay over a backing file recorded as vmdk, which this "
     "program does not read"},
    {"cut.vhdx", "qemu-img convert -O vhdx $D cut.vhdx && truncate -s 8192 cut.vhdx",
     "drive D: the VHDX image is damaged or incomplete"},
    {"cut.vmdk", "qemu-img convert -O vmdk $D cut.vmdk && truncate -s 2048 cut.vmdk",
     "drive D: the VMDK image is damaged or incomplete"},
    // libarchive's own words kept.
    {"cut.zip", "zip -q -j cut.zip $F && truncate -s 600 cut.zip",
     "drive D: the archive is damaged or incomplete (libarchive: ZIP decompression failed (-5))"},
    {"text.zip", "echo nothing > notes.txt && zip -q text.zip notes.txt", "drive D: the archive holds no disk image"},
    {"cut.xz", "xz -c $F > cut.xz && truncate -s 300 cut.xz",
     "drive D: the archive is damaged or incomplete (libarchive: Lzma library error:  No progress is possible)"},
    // A megabyte of gzip members that unpack to 1.1 GiB of zeros in a tar
    // member before the floppy: the work is bounded, not only what is kept.
    {"bomb.tar.gz", "python3 -c 'import gzip,sys,tarfile\n"
                    "n=17<<26; z=gzip.compress(bytes(1<<26),1); o=open(\"bomb.tar.gz\",\"wb\")\n"
                    "o.write(gzip.compress(tarfile.TarInfo(\"zeros\").tobuf() if 0 else "
                    "(lambda t: (setattr(t,\"size\",n), t.tobuf())[1])(tarfile.TarInfo(\"zeros\"))))\n"
                    "[o.write(z) for i in range(17)]\n"
                    "f=open(sys.argv[1],\"rb\").read(); t=tarfile.TarInfo(\"floppy.img\"); t.size=len(f)\n"
                    "o.write(gzip.compress(t.tobuf()+f+bytes(-len(f)%512)+bytes(1024)))' $F",
     "drive D: the archive holds more than 1 GiB before a disk image"},
    {"cut.imd", "python3 $W $F cut.imd 80 2 18 && truncate -s 5000 cut.imd",
     "drive D: the ImageDisk image is damaged or incomplete"},
    {"missing.imd", "python3 $W $F missing.imd 80 2 18 --missing 0/0/1", ""},
    {"error.imd", "python3 $W $F error.imd 80 2 18 --data-error 0/0/2", ""},
    {"cut.td0", "dsktrans -itype raw -otype tele $F cut.td0 >/dev/null 2>&1 && truncate -s 5000 cut.td0",
     "drive D: the TeleDisk image is damaged or incomplete"},
    // One byte of its data changed: libdsk itself crashes on it.
    {"bad.cqm", "dsktrans -itype raw -otype copyqm $F bad.cqm >/dev/null 2>&1 && "
                "printf '\\377' | dd of=bad.cqm bs=1 seek=200 conv=notrunc status=none",
     "drive D: the CopyQM image is damaged or incomplete"},
    // An advanced header over a body of noise. (A cut one is no sure damage:
    // libdsk takes the tracks before the cut, and they may hold the root.)
    {"noise.td0", "dsktrans -itype raw -otype tele $F normal.td0 >/dev/null 2>&1 && "
                  "python3 $P normal.td0 packed.td0 && head -c 12 packed.td0 > noise.td0 && "
                  "head -c 2000 /dev/zero | tr '\\0' '\\377' >> noise.td0",
     "drive D: the TeleDisk image is damaged or incomplete"},
    {"big.td0", "dsktrans -itype raw -otype tele $F big.td0 >/dev/null 2>&1 && truncate -s 9M big.td0",
     "drive D: larger than any floppy image (8 MiB at most)"},
    // A CFI file is known by its whole layout: cut, it is no CFI.
    {"cut.cfi", "dsktrans -itype raw -otype cfi $F cut.cfi >/dev/null 2>&1 && truncate -s 600 cut.cfi",
     "drive D: no FAT file system, partition table or ISO 9660 volume found in it"},
};

TEST_F(ContainersTest, DamagedContainersEndInTheErrorStop) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    RunCommand("cd " + Quote(dir_.path()) + " && D=" + Quote(disk_) + " F=" + Quote(floppy_) + " W=" +
               Quote(kImdWriter) + " V=" + Quote(kVhdChild) + " P=" + Quote(kTd0Packer) + " && " + d.make);
    std::string path = dir_ / d.name;
    std::string before = FileHash(path);
    Tale tale = SurveyDrive({{'D', path}}, 'D', dir_.path());
    EXPECT_EQ(tale.status, 1);
    std::vector<std::string> problems;
    host::MakeDriveVolumes({{'D', path}}, dir_.path(), &problems);
    std::vector<std::string> want;
    // The line names the file after the letter.
    std::string line = d.problem;
    if (size_t at = line.find("$DIR"); at != std::string::npos) line.replace(at, 4, dir_.path());
    if (!line.empty()) want.push_back(line.insert(9, path + ": "));
    EXPECT_EQ(problems, want);
    EXPECT_EQ(FileHash(path), before);
  }
}

}  // namespace
}  // namespace containers_test
