// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Images that are no FAT volume or whose structures do not hold together:
// each reaches the critical-error handler with its code, and none crashes,
// reads outside the file or hangs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include "host/kernel/host_dos.h"
#include "host/kernel/kernel_fixtures.h"

namespace host {
namespace {

using kernel_test::CriticalErrorOf;
using kernel_test::Quote;
using kernel_test::RunCommand;
using kernel_test::TempDir;

// mkfs.fat's 1.44 MB floppy: one reserved sector, two FATs of nine
// sectors, 224 root entries (14 sectors), one sector to the cluster.
constexpr uint64_t kSector = 512;
constexpr uint64_t kFatOffset = 1 * kSector;
constexpr uint64_t kFatBytes = 9 * kSector;
constexpr uint64_t kRootOffset = 19 * kSector;
constexpr uint32_t kClusters = 2847;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void SetFat12(std::vector<uint8_t>& image, uint32_t cluster, uint32_t value) {
  for (uint64_t fat = 0; fat < 2; ++fat) {
    uint8_t* at = image.data() + kFatOffset + fat * kFatBytes + cluster + cluster / 2;
    if (cluster & 1) {
      at[0] = static_cast<uint8_t>((at[0] & 0x0F) | (value << 4));
      at[1] = static_cast<uint8_t>(value >> 4);
    } else {
      at[0] = static_cast<uint8_t>(value);
      at[1] = static_cast<uint8_t>((at[1] & 0xF0) | ((value >> 8) & 0x0F));
    }
  }
}

// The root entry with this 11-byte name: its offset in the image.
uint64_t RootEntry(const std::vector<uint8_t>& image, const char (&name)[12]) {
  for (uint64_t at = kRootOffset; at < kRootOffset + 224 * 32; at += 32) {
    if (std::equal(name, name + 11, image.begin() + static_cast<long>(at))) return at;
  }
  ADD_FAILURE() << "no root entry " << name;
  return kRootOffset;
}

uint32_t FirstCluster(const std::vector<uint8_t>& image, uint64_t entry) {
  return image[entry + 26] | image[entry + 27] << 8;
}

class DamagedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    good_ = dir_ / "good.img";
    RunCommand("mkfs.fat -C -n GOOD " + Quote(good_) + " 1440");
    std::ofstream(dir_ / "scratch") << "x";
    RunCommand("MTOOLS_SKIP_CHECK=1 mmd -i " + Quote(good_) + " ::SUB");
    // Fourteen files and "." and ".." fill the directory's one cluster,
    // so that reading it goes on to its chain.
    for (int i = 0; i < 14; ++i) {
      RunCommand("MTOOLS_SKIP_CHECK=1 mcopy -i " + Quote(good_) + " " + Quote(dir_ / "scratch") +
                 " ::SUB/F" + std::to_string(i) + ".TXT");
    }
    image_ = ReadAll(good_);
    sub_entry_ = RootEntry(image_, "SUB        ");
    sub_cluster_ = FirstCluster(image_, sub_entry_);
    ASSERT_GE(sub_cluster_, 2u);
  }

  // Every service that reads the disk, each on a fresh kernel (nothing
  // cached), must end in the handler with this code.
  void ExpectEveryAccessFails(const std::string& image, pc::CriticalCode code,
                              const std::string& path = "A:\\") {
    struct {
      const char* what;
      std::function<void(HostDos&)> call;
    } calls[] = {
        {"GetDiskFree", [](HostDos& dos) { dos.GetDiskFree(1); }},
        {"FindFirst", [&](HostDos& dos) { dos.FindFirst((path + "*.*").c_str(), 0x16); }},
        {"ChangeDirectory", [&](HostDos& dos) { dos.ChangeDirectory(path.c_str()); }},
        {"GetAttributes", [&](HostDos& dos) {
           uint16_t attributes;
           dos.GetAttributes((path + "F0.TXT").c_str(), attributes);
         }},
    };
    for (const auto& call : calls) {
      SCOPED_TRACE(call.what);
      if (path != "A:\\" && std::string(call.what) == "GetDiskFree") continue;
      auto dos = MakeHostDos({{'A', image}}, dir_.path());
      kernel_test::ThrowingHandler handler;
      dos->SetCriticalErrorHandler(&handler);
      auto error = CriticalErrorOf([&] { call.call(*dos); });
      ASSERT_TRUE(error) << "no critical error";
      EXPECT_EQ(error->code, code);
      EXPECT_EQ(error->drive, 0);
      dos->SetCriticalErrorHandler(nullptr);
    }
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ / name;
    WriteAll(path, bytes);
    return path;
  }

  TempDir dir_;
  std::string good_;
  std::vector<uint8_t> image_;
  uint64_t sub_entry_ = 0;
  uint32_t sub_cluster_ = 0;
};

TEST_F(DamagedImageTest, TheGoodOneReads) {
  auto dos = MakeHostDos({{'A', good_}}, dir_.path());
  EXPECT_EQ(kernel_test::FindAll(*dos, "A:\\SUB\\*.*", 0x16).size(), 16u);
  EXPECT_EQ(dos->GetDiskFree(1).total_clusters, kClusters);
}

// The forms a directory entry can take, as DOS reads them: E5h stored as
// 05h, deleted entries and long-name pieces skipped, nothing after the end.
TEST_F(DamagedImageTest, DirectoryEntryForms) {
  std::vector<uint8_t> bytes = image_;
  auto put = [&](int slot, const char (&name)[12], uint8_t attributes) {
    uint8_t* entry = bytes.data() + sub_entry_ + 32 * static_cast<uint64_t>(slot);
    std::fill(entry, entry + 32, uint8_t{0});
    std::copy(name, name + 11, entry);
    entry[11] = attributes;
  };
  put(1, "\x05" "BC     TXT", 0x21);
  put(2, "\xE5" "GONE   TXT", 0x20);
  put(3, "ALONGNAMEXX", 0x0F);
  put(4, "PLAIN   TXT", 0x20);
  put(5, "\0" "FTER   TXT", 0x20);
  put(6, "LATE    TXT", 0x20);
  auto dos = MakeHostDos({{'A', Write("forms.img", bytes)}}, dir_.path());
  std::vector<std::string> names;
  for (const auto& found : kernel_test::FindAll(*dos, "A:\\*.*", 0x3F)) names.push_back(found.name);
  EXPECT_EQ(names, (std::vector<std::string>{"GOOD", "SUB", "\xE5" "BC.TXT", "PLAIN.TXT"}));
  uint16_t attributes = 0;
  EXPECT_EQ(dos->GetAttributes("A:\\\xE5" "BC.TXT", attributes), 0);
  EXPECT_EQ(attributes, 0x21);
  EXPECT_EQ(dos->GetAttributes("A:\\LATE.TXT", attributes), pc::kFileNotFound);
}

TEST_F(DamagedImageTest, WholeImagesThatAreNoFatVolume) {
  std::vector<uint8_t> zero_sector_size = image_;
  zero_sector_size[11] = zero_sector_size[12] = 0;
  std::vector<uint8_t> zero_cluster_size = image_;
  zero_cluster_size[13] = 0;
  std::vector<uint8_t> odd_cluster_size = image_;
  odd_cluster_size[13] = 3;
  std::vector<uint8_t> small_fat = image_;
  small_fat[22] = 1;
  small_fat[23] = 0;
  std::vector<uint8_t> no_fats = image_;
  no_fats[16] = 0;
  std::vector<uint8_t> no_root = image_;
  no_root[17] = no_root[18] = 0;
  std::vector<uint8_t> more_sectors = image_;
  more_sectors[19] = 0x80;
  more_sectors[20] = 0x16;  // 5760 sectors in a 2880-sector file
  std::vector<uint8_t> truncated(image_.begin(), image_.begin() + 100 * 1024);
  std::vector<uint8_t> text(2000, 'x');
  std::vector<uint8_t> random(64 * 1024);
  std::mt19937 generator(7);
  for (uint8_t& byte : random) byte = static_cast<uint8_t>(generator());
  std::vector<uint8_t> half_sector(image_.begin(), image_.begin() + 300);
  // A partition table whose only partition is no FAT one, and one whose
  // FAT partition lies past the image's end.
  std::vector<uint8_t> linux_mbr(1 << 20, 0);
  linux_mbr[446 + 4] = 0x83;
  linux_mbr[446 + 8] = 1;
  linux_mbr[446 + 12] = 100;
  linux_mbr[510] = 0x55;
  linux_mbr[511] = 0xAA;
  std::vector<uint8_t> far_mbr = linux_mbr;
  far_mbr[446 + 4] = 0x06;
  far_mbr[446 + 10] = 0x10;  // sector 0x100001
  struct {
    const char* what;
    const std::vector<uint8_t>& bytes;
  } cases[] = {
      {"zero bytes per sector", zero_sector_size},
      {"zero sectors per cluster", zero_cluster_size},
      {"three sectors per cluster", odd_cluster_size},
      {"a FAT too small for the clusters", small_fat},
      {"no FAT at all", no_fats},
      {"a FAT12 volume without a root directory", no_root},
      {"more sectors than the image holds", more_sectors},
      {"truncated", truncated},
      {"a text file", text},
      {"random bytes", random},
      {"shorter than a sector", half_sector},
      {"empty", {}},
      {"a partition table without a FAT partition", linux_mbr},
      {"a partition past the end", far_mbr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectEveryAccessFails(Write("bad.img", c.bytes), pc::CriticalCode::kUnknownMedia);
  }
}

TEST_F(DamagedImageTest, DirectoriesWhoseChainsDoNotHoldTogether) {
  std::vector<uint8_t> loop = image_;
  SetFat12(loop, sub_cluster_, sub_cluster_);
  std::vector<uint8_t> past_end = image_;
  SetFat12(past_end, sub_cluster_, 0xF00);
  std::vector<uint8_t> free_in_chain = image_;
  SetFat12(free_in_chain, sub_cluster_, 0);
  std::vector<uint8_t> bad_cluster = image_;
  SetFat12(bad_cluster, sub_cluster_, 0xFF7);
  std::vector<uint8_t> outside = image_;
  outside[sub_entry_ + 26] = 0xF0;
  outside[sub_entry_ + 27] = 0x0F;
  std::vector<uint8_t> cluster_zero = image_;
  cluster_zero[sub_entry_ + 26] = cluster_zero[sub_entry_ + 27] = 0;
  // A longer loop through clusters of free space.
  std::vector<uint8_t> long_loop = image_;
  SetFat12(long_loop, sub_cluster_, 2000);
  for (uint32_t c = 2000; c < 2100; ++c) SetFat12(long_loop, c, c + 1);
  SetFat12(long_loop, 2100, sub_cluster_);
  struct {
    const char* what;
    const std::vector<uint8_t>& bytes;
  } cases[] = {
      {"a chain that loops to itself", loop},
      {"a chain that loops the long way", long_loop},
      {"a chain that points past the end", past_end},
      {"a free cluster in a chain", free_in_chain},
      {"a bad cluster in a chain", bad_cluster},
      {"a directory outside the volume", outside},
      {"a directory at cluster 0", cluster_zero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectEveryAccessFails(Write("bad.img", c.bytes), pc::CriticalCode::kUnknownMedia, "A:\\SUB\\");
    // The rest of the volume still reads.
    auto dos = MakeHostDos({{'A', dir_ / "bad.img"}}, dir_.path());
    EXPECT_EQ(dos->FindFirst("A:\\*.*", 0x16), 0);
    EXPECT_EQ(dos->GetDiskFree(1).total_clusters, kClusters);
  }
}

TEST_F(DamagedImageTest, WithoutAHandlerTheCallFails) {
  std::string bad = Write("bad.img", std::vector<uint8_t>(4096, 0));
  auto dos = MakeHostDos({{'A', bad}}, dir_.path());
  EXPECT_EQ(dos->FindFirst("A:\\*.*", 0x16), 26);
  EXPECT_EQ(dos->GetDiskFree(1).sectors_per_cluster, 0xFFFFu);
  EXPECT_EQ(dos->ChangeDirectory("A:\\"), 26);
  uint16_t attributes = 0;
  EXPECT_EQ(dos->GetAttributes("A:\\X", attributes), 26);
}

TEST_F(DamagedImageTest, OpenedAtFirstUseNotAtStart) {
  std::string path = Write("late.img", image_);
  auto dos = MakeHostDos({{'A', path}}, dir_.path());
  kernel_test::ThrowingHandler handler;
  dos->SetCriticalErrorHandler(&handler);
  // Deleted between the start and the first use: no disk in the drive.
  ASSERT_EQ(unlink(path.c_str()), 0);
  auto error = CriticalErrorOf([&] { dos->GetDiskFree(1); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kNotReady);
  // Back again: the drive reads.
  WriteAll(path, image_);
  EXPECT_EQ(dos->GetDiskFree(1).total_clusters, kClusters);
  // Cut after it was opened: every read checks what it got.
  ASSERT_EQ(truncate(path.c_str(), 1024), 0);
  error = CriticalErrorOf([&] { dos->GetDiskFree(1); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kUnknownMedia);
  error = CriticalErrorOf([&] { dos->FindFirst("A:\\SUB\\*.*", 0x16); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kUnknownMedia);
  dos->SetCriticalErrorHandler(nullptr);
}

TEST_F(DamagedImageTest, AnImageTheUserMayNotRead) {
  std::string path = Write("private.img", image_);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(seteuid(65534), 0);
  auto dos = MakeHostDos({{'A', path}}, "/");
  kernel_test::ThrowingHandler handler;
  dos->SetCriticalErrorHandler(&handler);
  auto error = CriticalErrorOf([&] { dos->GetDiskFree(1); });
  EXPECT_EQ(seteuid(0), 0);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kSharingViolation);
  dos->SetCriticalErrorHandler(nullptr);
}

// Bytes of the boot sector's figures, of the FAT entries in use, of the
// root's first entries and of SUB's entries changed at random: any outcome
// but a crash, a hang or another kind of error is a fault.
TEST_F(DamagedImageTest, RandomDamageNeverCrashes) {
  std::mt19937 generator(20261223);
  struct Region {
    uint64_t first, length;
  };
  const Region regions[] = {
      {11, 37},
      {kFatOffset, 48},
      {kRootOffset, 8 * 32},
      {(33 + sub_cluster_ - 2) * kSector, kSector},
  };
  int faults = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = image_;
    int changes = 1 + round % 4;
    for (int i = 0; i < changes; ++i) {
      const Region& region = regions[generator() % std::size(regions)];
      bytes[region.first + generator() % region.length] = static_cast<uint8_t>(generator());
    }
    std::string path = Write("fuzz.img", bytes);
    auto dos = MakeHostDos({{'A', path}}, dir_.path());
    kernel_test::ThrowingHandler handler;
    dos->SetCriticalErrorHandler(&handler);
    auto error = CriticalErrorOf([&] {
      dos->GetDiskFree(1);
      std::function<void(const std::string&, int)> walk = [&](const std::string& directory, int depth) {
        std::vector<std::string> subdirectories;
        uint16_t result = dos->FindFirst((directory + "*.*").c_str(), 0x37);
        while (result == 0) {
          const uint8_t* area = dos->GetTransferArea();
          std::string name = reinterpret_cast<const char*>(area + 30);
          uint16_t attributes = 0;
          dos->GetAttributes((directory + name).c_str(), attributes);
          if ((area[21] & 0x10) && name != "." && name != "..") subdirectories.push_back(name);
          result = dos->FindNext();
        }
        if (depth < 4) {
          for (const std::string& name : subdirectories) {
            if (dos->ChangeDirectory((directory + name).c_str()) == 0) walk(directory + name + "\\", depth + 1);
          }
        }
      };
      walk("A:\\", 0);
    });
    if (error) {
      ++faults;
      EXPECT_EQ(error->code, pc::CriticalCode::kUnknownMedia) << "round " << round;
    }
    dos->SetCriticalErrorHandler(nullptr);
  }
  EXPECT_GT(faults, 0);
}

}  // namespace
}  // namespace host
