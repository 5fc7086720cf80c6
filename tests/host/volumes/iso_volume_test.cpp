// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// CD-ROM drives over ISO 9660 images that genisoimage and xorriso made
// here (hidden entries with genisoimage's -hidden): the tale tells what isoinfo reads in
// the primary descriptor, the names come without their ";1", every file is
// read-only and nothing on the disc can be changed.
#include <gtest/gtest.h>

#include "host/containers/tale_truth.h"

namespace containers_test {
namespace {

using kernel_test::FindAll;
using kernel_test::Found;
using kernel_test::TempDir;

class IsoVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    tree_ = dir_ / "tree";
    RunCommand("mkdir -p " + Quote(tree_ + "/TOWN/MARKET") + " " + Quote(tree_ + "/FOREST") +
               " && cd " + Quote(tree_) +
               " && echo once > README.TXT && echo upon > SECRET.DAT && echo a > NOEXT"
               " && echo time > TOWN/INNER.TXT && echo stall > TOWN/MARKET/STALL.DAT"
               " && head -c 300000 /dev/zero > BIG.BIN");
  }

  TempDir dir_;
  std::string tree_;
};

struct Maker {
  const char* name;
  const char* command;  // $T the tree, $O the image
};

constexpr Maker kMakers[] = {
    {"genisoimage", "genisoimage -quiet -V FAIRYCD -hidden SECRET.DAT -hidden FOREST -o $O $T"},
    {"xorriso", "xorriso -as mkisofs -quiet -V FAIRYCD -o $O $T"},
    {"genisoimage with Joliet and Rock Ridge", "genisoimage -quiet -J -R -V FAIRYCD -hidden SECRET.DAT -o $O $T"},
};

TEST_F(IsoVolumeTest, TheTaleTellsWhatIsoinfoReads) {
  for (const Maker& m : kMakers) {
    SCOPED_TRACE(m.name);
    std::string iso = dir_ / "disc.iso";
    RunCommand("T=" + Quote(tree_) + " O=" + Quote(iso) + " && " + m.command);
    std::string before = FileHash(iso);
    Tale tale = SurveyDrive({{'E', iso}}, 'E', dir_.path());
    EXPECT_EQ(tale.status, 0);
    ExpectSameFigures(tale.figures, IsoinfoFigures(iso));
    EXPECT_EQ(FileHash(iso), before);
  }
}

TEST_F(IsoVolumeTest, AHybridImageMappedAsADiskIsOneCdRom) {
  std::string iso = dir_ / "hybrid.iso";
  RunCommand("genisoimage -quiet -V FAIRYCD -o " + Quote(iso) + " " + Quote(tree_));
  // An MBR in the system area, as hybrid images carry for USB sticks.
  RunCommand("printf 'label: dos\\nstart=64, type=17\\n' | sfdisk -q " + Quote(iso));
  Tale tale = SurveyDrive({{'0', iso}}, 'C', dir_.path());
  EXPECT_EQ(tale.status, 0);
  ExpectSameFigures(tale.figures, IsoinfoFigures(iso));
}

TEST_F(IsoVolumeTest, NamesAndAttributesAsDosShowedThem) {
  std::string iso = dir_ / "disc.iso";
  RunCommand("genisoimage -quiet -V FAIRYCD -hidden SECRET.DAT -hidden FOREST -o " + Quote(iso) + " " + Quote(tree_));
  auto dos = host::MakeHostDos({{'E', iso}}, dir_.path());
  dos->SelectDisk(4);
  std::map<std::string, uint8_t> root;
  for (const Found& found : FindAll(*dos, "*.*", 0x16)) root[found.name] = found.attributes;
  const std::map<std::string, uint8_t> want = {{"BIG.BIN", 0x01}, {"FOREST", 0x12},   {"NOEXT", 0x01},
                                               {"README.TXT", 0x01}, {"SECRET.DAT", 0x03}, {"TOWN", 0x10}};
  EXPECT_EQ(root, want);
  std::vector<Found> labels = FindAll(*dos, "*.*", 0x08);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].name, "FAIRYCD");
  EXPECT_EQ(dos->ChangeDirectory("TOWN\\MARKET"), 0);
  std::vector<std::string> names;
  for (const Found& found : FindAll(*dos, "*.*", 0x16)) names.push_back(found.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "STALL.DAT"}));
  EXPECT_EQ(dos->ChangeDirectory("..\\.."), 0);
  std::vector<Found> big = FindAll(*dos, "BIG.BIN", 0x16);
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0].size, 300000u);
  EXPECT_EQ(dos->SetAttributes("README.TXT", 0x00), pc::kAccessDenied);
  pc::DiskFree free = dos->GetDiskFree(0);
  EXPECT_EQ(free.free_clusters, 0u);
  EXPECT_EQ(free.bytes_per_sector * free.sectors_per_cluster, 2048u);
}

TEST_F(IsoVolumeTest, ADamagedDiscIsTheErrorStop) {
  std::string iso = dir_ / "disc.iso";
  RunCommand("genisoimage -quiet -o " + Quote(iso) + " " + Quote(tree_));
  // The root's extent beyond the end of a cut image, and a record too
  // short for its own fields.
  std::string cut = dir_ / "cut.iso";
  RunCommand("head -c 36864 " + Quote(iso) + " > " + Quote(cut));
  EXPECT_EQ(SurveyDrive({{'E', cut}}, 'E', dir_.path()).status, 1);
  std::string bad = dir_ / "bad.iso";
  RunCommand("cp " + Quote(iso) + " " + Quote(bad));
  std::string root = RunCommand("isoinfo -l -i " + Quote(iso) + " | grep -m1 '\\]  \\. $' | sed 's/.*\\[ *\\([0-9]*\\) .*/\\1/'");
  uint64_t extent = std::stoull(root);
  RunCommand("printf '\\005' | dd of=" + Quote(bad) + " bs=1 seek=" + std::to_string(extent * 2048 + 34 * 2) +
             " conv=notrunc status=none");
  EXPECT_EQ(SurveyDrive({{'E', bad}}, 'E', dir_.path()).status, 1);
}

// A descriptor that claims 0xFFFFFFFF blocks in a small image (8 TiB, said
// once as the disc's size): the disc is no larger than its image.
TEST_F(IsoVolumeTest, ADiscIsNoLargerThanItsImage) {
  std::string iso = dir_ / "disc.iso";
  RunCommand("genisoimage -quiet -o " + Quote(iso) + " " + Quote(tree_));
  uint64_t image_bytes = std::stoull(RunCommand("stat -c %s " + Quote(iso)));
  RunCommand("printf '\\377\\377\\377\\377\\377\\377\\377\\377' | dd of=" + Quote(iso) +
             " bs=1 seek=" + std::to_string(16 * 2048 + 80) + " conv=notrunc status=none");
  Tale tale = SurveyDrive({{'E', iso}}, 'E', dir_.path());
  EXPECT_EQ(tale.status, 0);
  EXPECT_EQ(tale.figures.total_clusters, image_bytes / 2048);
}

}  // namespace
}  // namespace containers_test
