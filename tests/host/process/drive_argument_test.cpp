// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive argument: a letter as DOS reads it, or a path that becomes a
// drive of its own, on the letter DOS would have given it, telling what
// the same path mapped to that letter tells.
#include "host/drive_argument.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/kernel/host_dos.h"
#include "host/kernel/kernel_fixtures.h"

namespace {

using host::ArgumentKind;
using kernel_test::Quote;
using kernel_test::RunCommand;

// The host's paths as the first test has them.
int FakePathError(const std::string& path) {
  static const std::map<std::string, int> kPaths = {
      {"floppy.img", 0}, {"dir", 0}, {"./dir/", 0}, {"/abs/dir", 0}, {"a", 0},
      {"disk.img", 0},   {"A:", 0},  {"notes/x.img", ENOTDIR},
  };
  auto found = kPaths.find(path);
  return found == kPaths.end() ? ENOENT : found->second;
}

TEST(DriveArgument, ALetterAsDosReadsItOrAPath) {
  struct {
    const char* word;
    ArgumentKind kind;
    int error;
  } cases[] = {
      // What DOS reads: the letter forms, whatever the host has of that name.
      {"", ArgumentKind::kDos, 0},
      {"a:", ArgumentKind::kDos, 0},
      {"Q:", ArgumentKind::kDos, 0},
      {"A:", ArgumentKind::kDos, 0},
      {"A:\\SUB", ArgumentKind::kDos, 0},
      {"a:floppy.img", ArgumentKind::kDos, 0},
      // A word that names nothing and is not written as a path.
      {"AXYZ", ArgumentKind::kDos, 0},
      {"floppy", ArgumentKind::kDos, 0},
      // A path that names something, as the host has it.
      {"floppy.img", ArgumentKind::kPath, 0},
      {"dir", ArgumentKind::kPath, 0},
      {"./dir/", ArgumentKind::kPath, 0},
      {"/abs/dir", ArgumentKind::kPath, 0},
      {"a", ArgumentKind::kPath, 0},
      {"disk.img#2", ArgumentKind::kPath, 0},
      // Written as a path, naming nothing: the system's reason.
      {"nosuch.img", ArgumentKind::kNoSuchPath, ENOENT},
      {"some/folder", ArgumentKind::kNoSuchPath, ENOENT},
      {"notes/x.img", ArgumentKind::kNoSuchPath, ENOTDIR},
      {"nosuch.img#2", ArgumentKind::kNoSuchPath, ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    host::DriveArgument argument = host::ReadDriveArgument(c.word, FakePathError);
    EXPECT_EQ(static_cast<int>(argument.kind), static_cast<int>(c.kind));
    EXPECT_EQ(argument.error, c.error);
    if (c.kind != ArgumentKind::kDos) {
      EXPECT_EQ(argument.path, c.word);
    }
  }
}

class PathDriveTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    RunCommand("cd " + Quote(dir_.path()) +
               " && printf 'Once upon a time\\r\\n' > README.TXT"
               " && mkfs.fat -C -n FAIRY floppy.img 1440 >/dev/null"
               " && mcopy -i floppy.img README.TXT ::README.TXT && mmd -i floppy.img ::MILL"
               " && mkfs.fat -F 16 -C -n HARDDISK volume.img 20480 >/dev/null"
               " && mcopy -i volume.img README.TXT ::README.TXT"
               " && truncate -s 16M disk.img && printf 'label: dos\\nstart=2048, type=6\\n' | sfdisk -q disk.img"
               " && mkfs.fat -F 16 --offset 2048 -n PRIMARY disk.img 14336 >/dev/null 2>&1"
               " && mcopy -i disk.img@@1M README.TXT ::README.TXT"
               " && mkdir cd dir dir/SUB && cp README.TXT cd/ && cp README.TXT dir/"
               " && genisoimage -quiet -V FAIRYCD -o cd.iso cd && echo hello > notes.txt");
  }

  // The tale's start for these arguments over these settings.
  struct Started {
    host::TaleStart start;
    std::unique_ptr<host::HostDos> dos;
  };
  Started Start(std::vector<std::string> arguments, const std::map<char, std::string>& settings = {}) {
    arguments.insert(arguments.begin(), "volquill");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    host::DriveTable table = host::MakeDriveTable(host::DriveSettingsFromKeys(settings), dir_.path());
    Started started;
    started.start = host::StartTale(static_cast<int>(argv.size()), argv.data(), 1, dir_.path(), table);
    started.dos = host::MakeHostDos(std::move(table), dir_.path());
    return started;
  }

  kernel_test::TempDir dir_;
};

// What the tale's figures come from: the free-space figures and every
// entry of the root.
struct Figures {
  pc::DiskFree free;
  std::vector<kernel_test::Found> root;
};

Figures FiguresOf(host::HostDos& dos, char letter) {
  Figures figures;
  figures.free = dos.GetDiskFree(static_cast<uint8_t>(letter - 'A' + 1));
  figures.root = kernel_test::FindAll(dos, std::string(1, letter) + ":\\*.*", 0x16);
  return figures;
}

TEST_F(PathDriveTest, APathIsTheDriveDosWouldHaveGivenIt) {
  struct {
    std::vector<std::string> arguments;
    std::map<char, std::string> settings;
    std::string tail;
    std::string path;  // the path as a setting would map it
  } cases[] = {
      {{"floppy.img"}, {}, "A:", "floppy.img"},
      {{dir_ / "floppy.img"}, {}, "A:", dir_ / "floppy.img"},
      {{"floppy.img", "once", "upon"}, {}, "A: once upon", "floppy.img"},
      {{"volume.img"}, {}, "C:", "volume.img"},
      {{"disk.img"}, {}, "C:", "disk.img"},
      {{"disk.img#1"}, {}, "C:", "disk.img#1"},
      {{"cd.iso"}, {}, "D:", "cd.iso"},
      {{"dir"}, {}, "D:", "dir"},
      {{"./dir/"}, {}, "D:", "./dir/"},
      {{dir_ / "dir"}, {}, "D:", dir_ / "dir"},
      // The path takes its letter whatever a setting maps there; a CD-ROM
      // comes after the disks' letters.
      {{"floppy.img"}, {{'A', "gone.img"}}, "A:", "floppy.img"},
      {{"cd.iso"}, {{'0', "disk.img"}, {'1', "volume.img"}}, "E:", "cd.iso"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    Started started = Start(c.arguments, c.settings);
    EXPECT_EQ(started.start.refusal, "");
    ASSERT_EQ(started.start.tail, c.tail);
    char letter = c.tail[0];
    auto mapped = host::MakeHostDos({{letter, c.path}}, dir_.path());
    Figures path = FiguresOf(*started.dos, letter), setting = FiguresOf(*mapped, letter);
    EXPECT_GT(path.free.total_clusters, 0u);
    EXPECT_EQ(path.free.total_clusters, setting.free.total_clusters);
    // A folder's free space is the host's, which others change meanwhile.
    if (!std::filesystem::is_directory(host::AbsolutePath(c.path, dir_.path()))) {
      EXPECT_EQ(path.free.free_clusters, setting.free.free_clusters);
    }
    EXPECT_EQ(path.free.sectors_per_cluster * path.free.bytes_per_sector,
              setting.free.sectors_per_cluster * setting.free.bytes_per_sector);
    EXPECT_EQ(path.root, setting.root);
    EXPECT_FALSE(path.root.empty());
    EXPECT_EQ(started.dos->DriveProblemLines(), std::vector<std::string>{});
  }
}

TEST_F(PathDriveTest, APathThatCannotBeADriveIsRefusedBeforeTheTale) {
  struct {
    std::string argument;
    std::string refusal;
  } cases[] = {
      {"nosuch.img", "nosuch.img: No such file or directory"},
      {"no/such/place", "no/such/place: No such file or directory"},
      {"notes.txt/x.img", "notes.txt/x.img: Not a directory"},
      {"notes.txt", "notes.txt: no FAT file system, partition table or ISO 9660 volume found in it"},
      {"disk.img#3", "disk.img#3: the disk has no partition 3"},
      {"/dev/null", "/dev/null: a character device, not a disk image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    Started started = Start({c.argument});
    EXPECT_EQ(started.start.refusal, c.refusal);
  }
}

}  // namespace
