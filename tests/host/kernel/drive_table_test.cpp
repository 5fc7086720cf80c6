// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive table as a run meets it: a letter's drive opened only when it
// is used, the cause of each drive problem named with its path, and
// whole disks lettered from their partition tables at the start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "host/kernel/host_dos.h"
#include "kernel_fixtures.h"

namespace host {
namespace {

using kernel_test::CriticalErrorOf;
using kernel_test::Quote;
using kernel_test::RunCommand;

class DriveTableTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    floppy_ = dir_ / "floppy.img";
    RunCommand("mkfs.fat -C -n FAIRY " + Quote(floppy_) + " 1440 >/dev/null");
  }

  // The fault the drive's first use comes to, and the problem lines then.
  struct Used {
    std::optional<pc::CriticalError> error;
    std::vector<std::string> lines;
  };
  Used UseDrive(HostDos& dos, char letter) {
    kernel_test::ThrowingHandler handler;
    dos.SetCriticalErrorHandler(&handler);
    Used used;
    used.error = CriticalErrorOf([&] { dos.GetDiskFree(static_cast<uint8_t>(letter - 'A' + 1)); });
    dos.SetCriticalErrorHandler(nullptr);
    used.lines = dos.DriveProblemLines();
    return used;
  }

  kernel_test::TempDir dir_;
  std::string floppy_;
};

TEST_F(DriveTableTest, ADriveIsOpenedWhenItIsUsed) {
  std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string missing = dir_ / "missing.img";
  auto dos = MakeHostDos({{'A', floppy_}, {'Y', fifo}, {'Z', missing}}, dir_.path());
  Used a = UseDrive(*dos, 'A');
  EXPECT_FALSE(a.error);
  EXPECT_EQ(a.lines, std::vector<std::string>{}) << "a drive nobody used was opened";
  Used z = UseDrive(*dos, 'Z');
  ASSERT_TRUE(z.error);
  EXPECT_EQ(z.error->code, pc::CriticalCode::kNotReady);
  EXPECT_EQ(z.lines, std::vector<std::string>{"drive Z: " + missing + ": No such file or directory"});
  // Asked again, it is still not ready, and its problem is told once.
  EXPECT_TRUE(UseDrive(*dos, 'Z').error);
  EXPECT_EQ(dos->DriveProblemLines().size(), 1u);
  // A floppy put in meanwhile is read, as DOS reads one put in after the
  // drive said it was not ready.
  RunCommand("cp " + Quote(floppy_) + " " + Quote(missing));
  EXPECT_FALSE(UseDrive(*dos, 'Z').error);
}

// A damaged image is read once: asked again while its file is as it was,
// the drive fails as it did without reading it again (a hostile image that
// takes seconds to refuse takes them once); once the file changes it is
// read again.
TEST_F(DriveTableTest, AFailedImageIsReadAgainOnlyOnceItChanges) {
  std::string sound = dir_ / "sound.gz";
  std::string image = dir_ / "floppy.gz";
  RunCommand("gzip -c " + Quote(floppy_) + " > " + Quote(sound) + " && cp " + Quote(sound) + " " +
             Quote(image) + " && printf '\\377' | dd of=" + Quote(image) +
             " bs=1 seek=3 conv=notrunc status=none && touch -d 2001-01-01 " + Quote(image));
  auto dos = MakeHostDos({{'A', image}}, dir_.path());
  ASSERT_TRUE(UseDrive(*dos, 'A').error);
  // Its header's flags spoilt, it holds no image; then, the same size and
  // time with the sound bytes: an unchanged file to the drive.
  RunCommand("dd if=" + Quote(sound) + " of=" + Quote(image) +
             " conv=notrunc status=none && touch -d 2001-01-01 " + Quote(image));
  EXPECT_TRUE(UseDrive(*dos, 'A').error);
  RunCommand("touch " + Quote(image));
  EXPECT_FALSE(UseDrive(*dos, 'A').error);
}

TEST_F(DriveTableTest, EveryProblemNamesItsCause) {
  std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  RunCommand("cd " + Quote(dir_.path()) + " && echo hello > notes.txt && mkdir folder" +
             " && truncate -s 8M ext.img && mkfs.ext4 -q -F ext.img" +
             " && truncate -s 8M linux.img && printf 'label: dos\\nstart=2048, type=83\\n' | sfdisk -q linux.img" +
             " && printf '7z\\274\\257\\047\\034\\000\\004' > archive.7z" +
             " && cp floppy.img cut.img && truncate -s 100000 cut.img");
  struct {
    std::string path;
    pc::CriticalCode code;
    std::string cause;
  } cases[] = {
      {"nosuch.img", pc::CriticalCode::kNotReady, "No such file or directory"},
      {"nosuch/floppy.img", pc::CriticalCode::kNotReady, "No such file or directory"},
      {"notes.txt/floppy.img", pc::CriticalCode::kNotReady, "Not a directory"},
      {fifo, pc::CriticalCode::kUnknownMedia, "a FIFO, not a disk image"},
      {"/dev/null", pc::CriticalCode::kUnknownMedia, "a character device, not a disk image"},
      {"notes.txt", pc::CriticalCode::kUnknownMedia,
       "no FAT file system, partition table or ISO 9660 volume found in it"},
      {"folder#2", pc::CriticalCode::kUnknownMedia, "a folder, not a disk image"},
      {"ext.img", pc::CriticalCode::kUnknownMedia,
       "an ext2, ext3 or ext4 file system, a format this program does not read"},
      {"archive.7z", pc::CriticalCode::kUnknownMedia, "a 7-Zip archive, a format this program does not read"},
      {"linux.img", pc::CriticalCode::kUnknownMedia, "the disk has no FAT partition"},
      // Opened, then found wanting: the fault's own cause.
      {"cut.img", pc::CriticalCode::kUnknownMedia, "its file system is damaged or cut short"},
      {"floppy.img#2", pc::CriticalCode::kUnknownMedia, "the disk has no partition 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto dos = MakeHostDos({{'D', c.path}}, dir_.path());
    Used used = UseDrive(*dos, 'D');
    ASSERT_TRUE(used.error);
    EXPECT_EQ(used.error->code, c.code);
    EXPECT_EQ(used.lines, std::vector<std::string>{"drive D: " + c.path + ": " + c.cause});
  }
}

TEST_F(DriveTableTest, AnImageTheUserMayNotReadIsSaidToBeSo) {
  ASSERT_EQ(chmod(floppy_.c_str(), 0600), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(seteuid(65534), 0);
  auto dos = MakeHostDos({{'A', floppy_}}, "/");
  Used used = UseDrive(*dos, 'A');
  EXPECT_EQ(seteuid(0), 0);
  ASSERT_TRUE(used.error);
  EXPECT_EQ(used.error->code, pc::CriticalCode::kSharingViolation);
  EXPECT_EQ(used.lines, std::vector<std::string>{"drive A: " + floppy_ + ": Permission denied"});
}

TEST_F(DriveTableTest, AFolderTheUserMayNotReadIsSaidToBeSo) {
  std::string locked = dir_ / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(seteuid(65534), 0);
  auto dos = MakeHostDos({{'D', locked}}, "/");
  kernel_test::ThrowingHandler handler;
  dos->SetCriticalErrorHandler(&handler);
  auto error = CriticalErrorOf([&] { dos->FindFirst("D:\\*.*", 0x16); });
  EXPECT_EQ(seteuid(0), 0);
  dos->SetCriticalErrorHandler(nullptr);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kSharingViolation);
  EXPECT_EQ(dos->DriveProblemLines(), std::vector<std::string>{"drive D: " + locked + ": Permission denied"});
}

// The disks are read at the start for their letters; one that cannot be
// read is told at once and keeps the one letter its first partition would
// have had, which fails as it does; the others keep their letters and read
// as ever.
TEST_F(DriveTableTest, ADiskThatCannotBeReadLosesOnlyItsOwnLetters) {
  std::string disk = dir_ / "disk.img";
  RunCommand("cd " + Quote(dir_.path()) + " && truncate -s 16M disk.img && " +
             "printf 'label: dos\\nstart=2048, size=8192, type=6\\nstart=10240, type=f\\n"
             "start=12288, type=6\\n' | sfdisk -q disk.img && " +
             "mkfs.fat -F 12 --offset 2048 -n PRIMARY disk.img 4096 >/dev/null && " +
             "mkfs.fat -F 16 --offset 12288 -n LOGICAL disk.img 10240 >/dev/null");
  std::string missing = dir_ / "gone.img";
  struct {
    std::map<char, std::string> settings;
    std::string failing;        // the letters that fail as the missing disk does
    std::string reading;        // those of the disk that reads
  } cases[] = {
      {{{'0', missing}, {'1', disk}}, "C", "DE"},  // each disk's first primary, then the logical drives
      {{{'0', disk}, {'1', missing}}, "D", "CE"},
      {{{'0', disk}, {'1', missing}, {'2', floppy_}}, "D", "CF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    auto dos = MakeHostDos(c.settings, dir_.path());
    EXPECT_EQ(dos->DriveProblemLines(),
              std::vector<std::string>{"drive " + c.failing + ": " + missing + ": No such file or directory"});
    Used failing = UseDrive(*dos, c.failing[0]);
    ASSERT_TRUE(failing.error);
    EXPECT_EQ(failing.error->code, pc::CriticalCode::kNotReady);
    for (char letter : c.reading) {
      SCOPED_TRACE(letter);
      EXPECT_FALSE(UseDrive(*dos, letter).error);
      EXPECT_GT(dos->GetDiskFree(static_cast<uint8_t>(letter - 'A' + 1)).total_clusters, 0u);
    }
  }
}

}  // namespace
}  // namespace host
