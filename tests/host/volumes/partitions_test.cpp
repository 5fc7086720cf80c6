// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Partitioned disks made here with sfdisk and mkfs.fat --offset: an MBR
// disk with primary FAT partitions and an extended partition of two
// logical drives, and a GPT disk with an EFI system partition. Mapped
// whole, their FAT partitions get the letters DOS gave them; one can be
// chosen for a letter by its number. Each drive's tale tells what mtools
// says of that partition. A chain that loops or leaves the disk is the
// error stop.
#include <gtest/gtest.h>

#include <fstream>

#include "host/containers/tale_truth.h"
#include "host/volumes/image_file.h"
#include "host/volumes/partitions.h"

namespace containers_test {
namespace {

using kernel_test::TempDir;

// One FAT partition: its number, where it starts (in sectors) and how
// mkfs.fat makes it.
struct Made {
  int number;
  uint64_t start;
  const char* fat;
  const char* kilobytes;
};

class PartitionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }

  // A disk of the size, partitioned by sfdisk's script, its FAT
  // partitions made and filled.
  std::string MakeDisk(const std::string& name, const char* size, const std::string& script,
                       const std::vector<Made>& partitions) {
    std::string path = dir_ / name;
    RunCommand("truncate -s " + std::string(size) + " " + Quote(path));
    std::ofstream(dir_ / "script") << script;
    RunCommand("sfdisk -q " + Quote(path) + " < " + Quote(dir_ / "script"));
    for (const Made& p : partitions) {
      RunCommand("mkfs.fat -F " + std::string(p.fat) + " --offset " + std::to_string(p.start) + " -n P" +
                 std::to_string(p.number) + " " + Quote(path) + " " + p.kilobytes);
      Populate(Mtools(path, p), dir_ / "scratch");
    }
    return path;
  }

  static std::string Mtools(const std::string& path, const Made& p) {
    return path + "@@" + std::to_string(p.start * 512);
  }

  void ExpectDrive(const std::map<char, std::string>& settings, char letter, const std::string& mtools_image) {
    SCOPED_TRACE(std::string("drive ") + letter);
    Tale tale = SurveyDrive(settings, letter, dir_.path());
    EXPECT_EQ(tale.status, 0);
    ExpectSameFigures(tale.figures, MtoolsFigures(mtools_image));
  }

  TempDir dir_;
};

const std::vector<Made> kMbrFat = {
    {1, 2048, "16", "20480"}, {3, 143360, "16", "10240"}, {5, 45056, "16", "20480"}, {6, 88064, "12", "4096"}};
constexpr char kMbrScript[] =
    "label: dos\n"
    "start=2048, size=40960, type=6\n"
    "start=43008, size=100000, type=f\n"
    "start=143360, size=20480, type=e\n"
    "start=45056, size=40960, type=6\n"
    "start=88064, size=8192, type=1\n";

const std::vector<Made> kGptFat = {{1, 2048, "16", "20480"}, {2, 43008, "12", "4096"}};
constexpr char kGptScript[] =
    "label: gpt\n"
    "start=2048, size=40960, type=U\n"
    "start=43008, size=8192, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n";

TEST_F(PartitionsTest, TwoDisksLetteredAsDosLetteredThem) {
  std::string mbr = MakeDisk("mbr.img", "80M", kMbrScript, kMbrFat);
  std::string gpt = MakeDisk("gpt.img", "32M", kGptScript, kGptFat);
  std::string mbr_before = FileHash(mbr), gpt_before = FileHash(gpt);
  std::map<char, std::string> settings = {{'0', mbr}, {'1', gpt}};
  // Each disk's first primary partition, then the logical drives, then
  // the other primary ones.
  const std::pair<char, std::string> letters[] = {
      {'C', Mtools(mbr, kMbrFat[0])}, {'D', Mtools(gpt, kGptFat[0])}, {'E', Mtools(mbr, kMbrFat[2])},
      {'F', Mtools(mbr, kMbrFat[3])}, {'G', Mtools(mbr, kMbrFat[1])}, {'H', Mtools(gpt, kGptFat[1])},
  };
  for (const auto& [letter, image] : letters) ExpectDrive(settings, letter, image);
  EXPECT_EQ(SurveyDrive(settings, 'I', dir_.path()).status, 1);
  EXPECT_EQ(FileHash(mbr), mbr_before);
  EXPECT_EQ(FileHash(gpt), gpt_before);
}

TEST_F(PartitionsTest, OnePartitionForOneLetter) {
  std::string mbr = MakeDisk("mbr.img", "80M", kMbrScript, kMbrFat);
  for (const Made& p : kMbrFat) {
    ExpectDrive({{'D', mbr + "#" + std::to_string(p.number)}}, 'D', Mtools(mbr, p));
  }
  // The whole disk on one letter is its first FAT partition.
  ExpectDrive({{'D', mbr}}, 'D', Mtools(mbr, kMbrFat[0]));
  // A disk in a container is lettered the same way.
  std::string vhd = dir_ / "mbr.vhd";
  RunCommand("qemu-img convert -O vpc " + Quote(mbr) + " " + Quote(vhd));
  ExpectDrive({{'D', vhd + "#6"}}, 'D', Mtools(mbr, kMbrFat[3]));
  ExpectDrive({{'0', vhd}}, 'E', Mtools(mbr, kMbrFat[3]));
  // An extended partition holds no FAT volume, and there is no partition 9.
  EXPECT_EQ(SurveyDrive({{'D', mbr + "#2"}}, 'D', dir_.path()).status, 1);
  EXPECT_EQ(SurveyDrive({{'D', mbr + "#9"}}, 'D', dir_.path()).status, 1);
}

TEST_F(PartitionsTest, EveryFatTypeDosKnewAndItsHiddenVariant) {
  const char* fat_types[] = {"1", "4", "6", "b", "c", "e", "11", "14", "16", "1b", "1c", "1e"};
  const Made volume = {1, 2048, "12", "4096"};
  for (const char* type : fat_types) {
    SCOPED_TRACE(std::string("type ") + type);
    std::string disk = MakeDisk(std::string("type") + type + ".img", "8M",
                                std::string("label: dos\nstart=2048, size=8192, type=") + type + "\n", {volume});
    ExpectDrive({{'0', disk}}, 'C', Mtools(disk, volume));
  }
  // A Linux partition holds no drive, even with a FAT volume in it.
  std::string linux_disk = MakeDisk("linux.img", "8M", "label: dos\nstart=2048, size=8192, type=83\n", {volume});
  EXPECT_EQ(SurveyDrive({{'D', linux_disk}}, 'D', dir_.path()).status, 1);
}

// An MBR whose extended partition at 2,048 holds one logical drive and a
// link to the next table at the given offset from the extended start.
void WriteChain(const std::string& path, uint32_t next_link) {
  std::vector<uint8_t> disk(8 << 20, 0);
  auto entry = [&](uint64_t sector, int index, uint8_t type, uint32_t start, uint32_t count) {
    uint8_t* e = disk.data() + sector * 512 + 446 + 16 * index;
    e[4] = type;
    for (int i = 0; i < 4; ++i) {
      e[8 + i] = static_cast<uint8_t>(start >> (8 * i));
      e[12 + i] = static_cast<uint8_t>(count >> (8 * i));
    }
    disk[sector * 512 + 510] = 0x55;
    disk[sector * 512 + 511] = 0xAA;
  };
  entry(0, 0, 0x05, 2048, 14000);
  entry(2048, 0, 0x06, 63, 4000);
  entry(2048, 1, 0x05, next_link, 4000);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(disk.data()),
                                              static_cast<std::streamsize>(disk.size()));
}

TEST_F(PartitionsTest, ABrokenChainIsTheErrorStop) {
  const struct {
    const char* name;
    uint32_t link;
  } cases[] = {{"loop", 0}, {"outside", 200000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_ / (std::string(c.name) + ".img");
    WriteChain(path, c.link);
    EXPECT_EQ(SurveyDrive({{'0', path}}, 'C', dir_.path()).status, 1);
    EXPECT_EQ(SurveyDrive({{'D', path + "#5"}}, 'D', dir_.path()).status, 1);
    EXPECT_EQ(SurveyDrive({{'D', path}}, 'D', dir_.path()).status, 1);
  }
}

// A GPT spoilt in one place or two: a byte of the primary header, of the
// primary entry array, of both headers. fdisk says when it reads the
// backup; so does the program, and both stop where neither copy holds.
struct GptDamage {
  const char* name;
  std::vector<uint64_t> bytes;  // offsets of bytes flipped; -1024 from the end for the backup header
  bool backup_read;             // fdisk and the program read the backup
  bool readable;
  const char* line;  // for the user, with the disk mapped whole
};

TEST_F(PartitionsTest, AGptIsReadAsFdiskReadsIt) {
  constexpr uint64_t kBackupHeader = ~uint64_t{0};  // the disk's last sector
  constexpr char kBackupRead[] = "drive C: the disk's primary GPT is damaged: its backup at the end of the disk was read";
  const GptDamage damages[] = {
      {"a sound table", {}, false, true, nullptr},
      {"primary header", {512 + 40}, true, true, kBackupRead},
      {"primary entries", {1024 + 56}, true, true, kBackupRead},
      {"both headers", {512 + 40, kBackupHeader}, false, false, "drive C: its partition table is damaged"},
  };
  for (const GptDamage& d : damages) {
    SCOPED_TRACE(d.name);
    std::string gpt = MakeDisk("gpt.img", "32M", kGptScript, kGptFat);
    uint64_t size = std::stoull(RunCommand("stat -c %s " + Quote(gpt)));
    for (uint64_t at : d.bytes) {
      if (at == kBackupHeader) at = size - 512 + 40;
      RunCommand("printf '\\125' | dd of=" + Quote(gpt) + " bs=1 seek=" + std::to_string(at) +
                 " conv=notrunc status=none");
    }
    std::string fdisk = RunCommand("fdisk -l " + Quote(gpt) + " 2>&1 || true");
    EXPECT_EQ(fdisk.find("backup appears OK") != std::string::npos, d.backup_read) << fdisk;
    std::string before = FileHash(gpt);
    host::ImageFile file(gpt);
    std::vector<host::Partition> partitions;
    host::DriveProblem note;
    host::Status status = host::ReadPartitions(file, partitions, note);
    EXPECT_EQ(status.ok(), d.readable);
    EXPECT_EQ(note.empty(), !d.backup_read) << host::DriveProblemText(note);
    std::vector<std::string> problems;
    host::MakeDriveVolumes({{'0', gpt}}, dir_.path(), &problems);
    // The line names the disk after the letter.
    std::vector<std::string> lines;
    if (d.line) lines.push_back(std::string(d.line).insert(9, gpt + ": "));
    EXPECT_EQ(problems, lines);
    if (d.readable) {
      ASSERT_EQ(partitions.size(), 2u);
      ExpectDrive({{'D', gpt + "#2"}}, 'D', Mtools(gpt, kGptFat[1]));
    } else {
      EXPECT_EQ(SurveyDrive({{'D', gpt}}, 'D', dir_.path()).status, 1);
    }
    EXPECT_EQ(FileHash(gpt), before);
  }
}

}  // namespace
}  // namespace containers_test
