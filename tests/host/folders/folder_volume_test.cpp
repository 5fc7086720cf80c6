// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Drives over host directories: names, aliases and attributes of real
// entries (FIFOs, sockets, links, read-only files, stored DOS attributes),
// checked against find and stat; current directories; free space.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "host/kernel/host_dos.h"
#include "host/kernel/kernel_fixtures.h"

namespace host {
namespace {

using kernel_test::CriticalErrorOf;
using kernel_test::CurrentDirectory;
using kernel_test::FindAll;
using kernel_test::Found;
using kernel_test::Quote;
using kernel_test::RunCommand;
using kernel_test::TempDir;

constexpr uint8_t kDriveD = 3;

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void MakeDir(const std::string& path, mode_t mode = 0755) {
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void SetDosAttrib(const std::string& path, const std::string& value) {
  ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0)
      << "user.DOSATTRIB on " << path;
}

void MakeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  close(fd);
}

// A root with one entry of every kind the kernel tells apart.
class KingdomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kernel_test::TempDirWithUserAttributes();
    ASSERT_TRUE(dir_) << "no file system here keeps user extended attributes "
                         "(neither the temporary folder nor the build folder)";
    root_ = dir_->path();
    using namespace std::string_literals;
    WriteFile(At("plain.txt"), "hello");
    WriteFile(At(".hidden"), "");
    WriteFile(At("readonly.txt"), "ro", 0444);
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0644), 0);
    MakeSocket(At("sock"));
    MakeDir(At("rodir"), 0555);
    MakeDir(At("sub"));
    WriteFile(At("sub/inner.txt"), "inner");
    WriteFile(At("sub/Long Inner Name.txt"), "x");
    MakeDir(At(".forest"));
    ASSERT_EQ(symlink("nowhere", At("dangling").c_str()), 0);
    ASSERT_EQ(symlink("sub", At("linkdir").c_str()), 0);
    WriteFile(At("sysfile.sys"), "io");
    SetDosAttrib(At("sysfile.sys"), "0x27");
    WriteFile(At("nulled.dat"), "");
    SetDosAttrib(At("nulled.dat"), "0x26\0"s);
    WriteFile(At("blob.dat"), "");
    SetDosAttrib(At("blob.dat"), "\0\0\x05\0\x05\0\0\0\x11\0\0\0\x22\0\0\0\0\0\0\0\0\0\0\0"s);
    MakeDir(At("dirattr"));
    SetDosAttrib(At("dirattr"), "0x02");
    WriteFile(At("fileattr.txt"), "");
    SetDosAttrib(At("fileattr.txt"), "0x10");
    WriteFile(At("Long File Name.txt"), "long");
    WriteFile(At("UPPER.TXT"), "1");
    WriteFile(At("upper.txt"), "22");
    {
      std::ofstream big(At("big.bin"));
    }
    ASSERT_EQ(truncate(At("big.bin").c_str(), 5LL << 30), 0);
    dos_ = MakeHostDos({{'D', root_}}, root_);
    dos_->SetCriticalErrorHandler(&handler_);
  }
  void TearDown() override {
    if (dos_) dos_->SetCriticalErrorHandler(nullptr);
  }

  std::string At(const std::string& name) const { return root_ + "/" + name; }

  std::unique_ptr<kernel_test::TempDir> dir_;
  std::string root_;
  std::unique_ptr<HostDos> dos_;
  kernel_test::ThrowingHandler handler_;
};

TEST_F(KingdomTest, ListsEveryEntryInHostByteOrder) {
  std::vector<Found> want = {
      {"FOREST~1", 0x12, 0},       {"HIDDEN~1", 0x22, 0},    {"LONGFI~1.TXT", 0x20, 4},
      {"UPPER.TXT", 0x20, 1},      {"BIG.BIN", 0x20, 0xFFFFFFFF}, {"BLOB.DAT", 0x22, 0},
      {"DANGLING", 0x20, 7},       {"DIRATTR", 0x12, 0},     {"FILEATTR.TXT", 0x00, 0},
      {"LINKDIR", 0x10, 0},        {"NULLED.DAT", 0x26, 0},  {"PIPE", 0x04, 0},
      {"PLAIN.TXT", 0x20, 5},      {"READONLY.TXT", 0x21, 2}, {"RODIR", 0x11, 0},
      {"SOCK", 0x04, 0},           {"SUB", 0x10, 0},         {"SYSFILE.SYS", 0x27, 2},
      {"UPPER~1.TXT", 0x20, 2},
  };
  EXPECT_EQ(FindAll(*dos_, "*.*", 0x16), want);
  // Every entry of the root, and no "." or "..".
  EXPECT_EQ(FindAll(*dos_, "*.*", 0x37), want);
}

TEST_F(KingdomTest, MasksLetThroughWhatTheyAskFor) {
  struct {
    uint16_t mask;
    std::vector<std::string> want;
  } cases[] = {
      {0x00, {"LONGFI~1.TXT", "UPPER.TXT", "BIG.BIN", "DANGLING", "FILEATTR.TXT",
              "PLAIN.TXT", "READONLY.TXT", "UPPER~1.TXT"}},
      {0x02, {"HIDDEN~1", "LONGFI~1.TXT", "UPPER.TXT", "BIG.BIN", "BLOB.DAT", "DANGLING",
              "FILEATTR.TXT", "PLAIN.TXT", "READONLY.TXT", "UPPER~1.TXT"}},
      {0x10, {"LONGFI~1.TXT", "UPPER.TXT", "BIG.BIN", "DANGLING", "FILEATTR.TXT",
              "LINKDIR", "PLAIN.TXT", "READONLY.TXT", "RODIR", "SUB", "UPPER~1.TXT"}},
      {0x08, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    std::vector<std::string> got;
    for (const Found& found : FindAll(*dos_, "*.*", c.mask)) got.push_back(found.name);
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(KingdomTest, PatternsAndPaths) {
  struct {
    const char* pattern;
    uint16_t mask;
    std::vector<std::string> want;
  } cases[] = {
      {"*.TXT", 0x16, {"LONGFI~1.TXT", "UPPER.TXT", "FILEATTR.TXT", "PLAIN.TXT", "READONLY.TXT",
                       "UPPER~1.TXT"}},
      {"*", 0x16, {"FOREST~1", "HIDDEN~1", "DANGLING", "DIRATTR", "LINKDIR", "PIPE", "RODIR",
                   "SOCK", "SUB"}},
      {"?????.*", 0x16, {"UPPER.TXT", "BIG.BIN", "BLOB.DAT", "PIPE", "PLAIN.TXT", "RODIR", "SOCK",
                         "SUB"}},
      {"?????", 0x16, {"PIPE", "RODIR", "SOCK", "SUB"}},
      {"upper*.t?t", 0x16, {"UPPER.TXT", "UPPER~1.TXT"}},
      {"SUB\\*.*", 0x16, {".", "..", "LONGIN~1.TXT", "INNER.TXT"}},
      {"sub/*.*", 0x00, {"LONGIN~1.TXT", "INNER.TXT"}},
      {"D:\\LINKDIR\\*.TXT", 0x16, {"LONGIN~1.TXT", "INNER.TXT"}},
      {"D:SUB\\..\\SUB\\.\\I*.*", 0x16, {"INNER.TXT"}},
      {"SUB\\I*", 0x16, {}},
      {"SUB\\*.", 0x16, {".", ".."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> got;
    for (const Found& found : FindAll(*dos_, c.pattern, c.mask)) got.push_back(found.name);
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(KingdomTest, SearchResults) {
  struct {
    const char* pattern;
    uint16_t want;
  } cases[] = {
      {"*.*", 0},
      {"NOTHING.*", pc::kNoMoreFiles},
      {"SUB\\NOTHING", pc::kNoMoreFiles},
      {"NOPE\\*.*", pc::kPathNotFound},
      {"PLAIN.TXT\\*.*", pc::kPathNotFound},
      {"S*\\*.*", pc::kPathNotFound},
      {"E:*.*", pc::kPathNotFound},
      {"1:*.*", pc::kPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(dos_->FindFirst(c.pattern, 0x16), c.want);
  }
  // After the last entry the search stays ended.
  EXPECT_EQ(dos_->FindFirst("PLAIN.TXT", 0), 0);
  EXPECT_EQ(dos_->FindNext(), pc::kNoMoreFiles);
  EXPECT_EQ(dos_->FindNext(), pc::kNoMoreFiles);
}

TEST_F(KingdomTest, GetAttributesByNameAliasAndPath) {
  struct {
    const char* name;
    uint16_t result;
    uint16_t attributes;
  } cases[] = {
      {"PLAIN.TXT", 0, 0x20},
      {"plain.txt", 0, 0x20},
      {"hidden~1", 0, 0x22},
      {"Forest~1", 0, 0x12},
      {"UPPER.TXT", 0, 0x20},
      {"UPPER~1.TXT", 0, 0x20},
      {"PIPE", 0, 0x04},
      {"RODIR", 0, 0x11},
      {"SYSFILE.SYS", 0, 0x27},
      {"D:\\SUB\\INNER.TXT", 0, 0x20},
      {"sub/longin~1.txt", 0, 0x20},
      {"SUB\\..", 0, 0x10},
      {"SUB\\.", 0, 0x10},
      {"SUB", 0, 0x10},
      {"NOPE.TXT", pc::kFileNotFound, 0xEEEE},
      {"plain.txt.", 0, 0x20},
      {"Long File Name.txt", pc::kFileNotFound, 0xEEEE},
      {"*.TXT", pc::kFileNotFound, 0xEEEE},
      {"..", pc::kFileNotFound, 0xEEEE},
      {"NOPE\\X", pc::kPathNotFound, 0xEEEE},
      {"E:\\X", pc::kPathNotFound, 0xEEEE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t attributes = 0xEEEE;
    EXPECT_EQ(dos_->GetAttributes(c.name, attributes), c.result);
    EXPECT_EQ(attributes, c.attributes);
  }
}

TEST_F(KingdomTest, SearchesLiveInTheTransferArea) {
  uint8_t* own = dos_->GetTransferArea();
  ASSERT_NE(own, nullptr);
  uint8_t first[43] = {};
  uint8_t second[43] = {};
  dos_->SetTransferArea(first);
  ASSERT_EQ(dos_->FindFirst("*.TXT", 0), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(first + 30), "LONGFI~1.TXT");
  dos_->SetTransferArea(second);
  ASSERT_EQ(dos_->FindFirst("SUB\\*.*", 0x10), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(second + 30), ".");
  dos_->SetTransferArea(first);
  ASSERT_EQ(dos_->FindNext(), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(first + 30), "UPPER.TXT");
  dos_->SetTransferArea(second);
  ASSERT_EQ(dos_->FindNext(), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(second + 30), "..");
  EXPECT_EQ(dos_->GetTransferArea(), second);
  // A state that names no listing ends at once.
  uint8_t zeros[43] = {};
  dos_->SetTransferArea(zeros);
  EXPECT_EQ(dos_->FindNext(), pc::kNoMoreFiles);
  uint8_t stale[43] = {};
  std::copy(first, first + 43, stale);
  stale[1] ^= 0x5A;
  stale[4] ^= 0x5A;
  dos_->SetTransferArea(stale);
  EXPECT_EQ(dos_->FindNext(), pc::kNoMoreFiles);
  dos_->SetTransferArea(own);
}

TEST_F(KingdomTest, ListsADirectoryOnce) {
  ASSERT_EQ(dos_->FindFirst("*.*", 0), 0);
  WriteFile(At("late.txt"), "");
  for (const Found& found : FindAll(*dos_, "*.*", 0x16)) EXPECT_NE(found.name, "LATE.TXT");
  uint16_t attributes = 0;
  EXPECT_EQ(dos_->GetAttributes("LATE.TXT", attributes), pc::kFileNotFound);
  // A new kernel lists anew, with the same names.
  std::vector<Found> before = FindAll(*dos_, "*.*", 0x16);
  auto fresh = MakeHostDos({{'D', root_}}, root_);
  std::vector<Found> after = FindAll(*fresh, "*.*", 0x16);
  ASSERT_EQ(after.size(), before.size() + 1);
  ASSERT_EQ(after[9].name, "LATE.TXT");
  after.erase(after.begin() + 9);
  EXPECT_EQ(after, before);
}

// As on a write-protected disk: a file that is there is refused, one that
// is not is not found, and nothing on the host changes.
TEST_F(KingdomTest, SetAttributesIsRefusedAndChangesNothing) {
  struct {
    const char* name;
    uint16_t attributes;
    uint16_t result;
    uint16_t after;
  } cases[] = {
      {"PLAIN.TXT", 0x21, pc::kAccessDenied, 0x20},
      {"PLAIN.TXT", 0x20, pc::kAccessDenied, 0x20},
      {"READONLY.TXT", 0x20, pc::kAccessDenied, 0x21},
      {"SUB", 0x11, pc::kAccessDenied, 0x10},
      {"SYSFILE.SYS", 0x27, pc::kAccessDenied, 0x27},
      {"NOPE", 0x20, pc::kFileNotFound, 0xEEEE},
  };
  struct stat before {};
  ASSERT_EQ(stat(At("readonly.txt").c_str(), &before), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.attributes));
    EXPECT_EQ(dos_->SetAttributes(c.name, c.attributes), c.result);
    uint16_t attributes = 0xEEEE;
    dos_->GetAttributes(c.name, attributes);
    EXPECT_EQ(attributes, c.after);
  }
  struct stat after {};
  ASSERT_EQ(stat(At("readonly.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
}

TEST_F(KingdomTest, StartsInTheWorkingDirectory) {
  MakeDir(At("Long Dir Name"));
  MakeDir(At("Long Dir Name/inner"));
  struct {
    std::map<char, std::string> settings;
    std::string working_directory;
    uint8_t drive;
    std::string directory;  // "..." at its start: only its end is known
  } cases[] = {
      {{{'D', root_}}, root_, kDriveD, ""},
      {{{'D', root_}}, At("sub"), kDriveD, "SUB"},
      {{{'D', root_}}, At("Long Dir Name/inner"), kDriveD, "LONGDI~1\\INNER"},
      {{{'D', root_}, {'E', At("sub")}}, At("sub"), 4, ""},
      {{{'D', root_}}, At("linkdir"), kDriveD, "SUB"},
      {{{'D', root_ + "/"}}, At("sub") + "/", kDriveD, "SUB"},
      {{{'D', root_}, {'C', ""}}, "/", kDriveD, ""},
      {{}, At("sub"), 2, "...\\SUB"},
      {{{'D', "sub"}}, root_, 2, "..."},
      {{{'D', "."}}, At("sub"), kDriveD, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.working_directory);
    auto dos = MakeHostDos(c.settings, c.working_directory);
    EXPECT_EQ(dos->CurrentDrive(), c.drive);
    std::string got = CurrentDirectory(*dos);
    if (c.directory.rfind("...", 0) == 0) {
      std::string tail = c.directory.substr(3);
      EXPECT_GE(got.size(), tail.size()) << got;
      EXPECT_EQ(got.substr(got.size() - std::min(got.size(), tail.size())), tail) << got;
      EXPECT_FALSE(got.empty());
    } else {
      EXPECT_EQ(got, c.directory);
    }
  }
}

TEST_F(KingdomTest, ChangeDirectoryKeepsEachDrivesOwn) {
  auto dos = MakeHostDos({{'D', root_}, {'E', At("sub")}}, At("sub"));
  ASSERT_EQ(dos->CurrentDrive(), 4);
  dos->SelectDisk(kDriveD);
  struct {
    const char* path;
    uint16_t result;
    const char* d_directory;
    const char* e_directory;
  } cases[] = {
      {"SUB", 0, "SUB", ""},
      {"..", 0, "", ""},
      {"..", pc::kPathNotFound, "", ""},
      {"\\LINKDIR", 0, "LINKDIR", ""},
      {"/forest~1/", 0, "FOREST~1", ""},
      {"\\", 0, "", ""},
      {"sub\\.", 0, "SUB", ""},
      {".", 0, "SUB", ""},
      {"E:..", pc::kPathNotFound, "SUB", ""},
      {"\\LONGFI~1.TXT", pc::kPathNotFound, "SUB", ""},
      {"\\NOPE", pc::kPathNotFound, "SUB", ""},
      {"\\S*", pc::kPathNotFound, "SUB", ""},
      {"", pc::kPathNotFound, "SUB", ""},
      {"D:", pc::kPathNotFound, "SUB", ""},
      {"F:\\", pc::kPathNotFound, "SUB", ""},
      {"D:\\RODIR", 0, "RODIR", ""},
      {"E:\\", 0, "RODIR", ""},
      {"D:\\", 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(dos->ChangeDirectory(c.path), c.result);
    EXPECT_EQ(CurrentDirectory(*dos, kDriveD + 1), c.d_directory);
    EXPECT_EQ(CurrentDirectory(*dos, kDriveD + 2), c.e_directory);
    EXPECT_EQ(dos->CurrentDrive(), kDriveD) << "a directory change never selects a drive";
  }
  char buffer[64];
  EXPECT_EQ(dos->GetCurrentDirectory(6, buffer, sizeof buffer), 15) << "F: is no drive";
  char process_directory[4096];
  ASSERT_NE(getcwd(process_directory, sizeof process_directory), nullptr);
  EXPECT_NE(std::string(process_directory), At("sub")) << "the process never changes directory";
}

TEST(HostDrive, DirectoriesDeeperThanDosAllowsUpToTheCapacity) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // 456 levels of eight-character names: 455 make a DOS path of 4094
  // characters, the 456th would pass the capacity. The host path is
  // longer than the host takes in one piece.
  int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < 456; ++level) {
    ASSERT_EQ(mkdirat(fd, "deep0123", 0755), 0);
    int next = openat(fd, "deep0123", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
    if (level == 454) {
      // Stored attributes are found down there too.
      int file = openat(fd, "io.sys", O_CREAT | O_WRONLY, 0644);
      ASSERT_GE(file, 0);
      ASSERT_EQ(fsetxattr(file, "user.DOSATTRIB", "0x07", 4, 0), 0);
      close(file);
    }
  }
  close(fd);
  auto dos = MakeHostDos({{'D', dir.path()}}, dir.path());
  std::string down;
  for (int level = 0; level < 455; ++level) down += "DEEP0123\\";
  ASSERT_EQ(dos->ChangeDirectory(down.c_str()), 0);
  std::string current = CurrentDirectory(*dos);
  EXPECT_EQ(current.size(), 455u * 9 - 1);
  EXPECT_EQ(FindAll(*dos, "*.*", 0x16),
            (std::vector<Found>{{".", 0x10, 0}, {"..", 0x10, 0}, {"DEEP0123", 0x10, 0}, {"IO.SYS", 0x07, 0}}));
  EXPECT_EQ(dos->ChangeDirectory("DEEP0123"), pc::kPathNotFound);
  EXPECT_EQ(CurrentDirectory(*dos).size(), current.size());
  char small[64];
  EXPECT_NE(dos->GetCurrentDirectory(0, small, sizeof small), 0) << "64 bytes cannot hold it";
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(dos->ChangeDirectory(".."), 0);
  EXPECT_EQ(dos->ChangeDirectory("DEEP0123"), 0);
}

// The whole survey's way of reading a root: twice under mask 0, twice
// under mask 16h, a query by name for each entry, against find's view.
TEST(HostDrive, CensusOfALargeRootAgreesWithFind) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (int i = 0; i < 3000; ++i) {
    std::string base = i % 7 == 0 ? "." : "";
    base += i % 5 == 0 ? "Some Name " : "n";
    base += std::to_string(i);
    if (i % 3 == 0) base += ".txt";
    std::string name = dir / base;
    switch (i % 11) {
      case 0:
        ASSERT_EQ(mkdir(name.c_str(), i % 2 ? 0555 : 0755), 0);
        break;
      case 1:
        ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
        break;
      case 2:
        ASSERT_EQ(symlink(i % 2 ? "nowhere" : "/dev/null", name.c_str()), 0);
        break;
      default:
        WriteFile(name, "", i % 4 == 0 ? 0444 : 0644);
    }
  }
  auto dos = MakeHostDos({{'D', dir.path()}}, dir.path());
  int entries = 0, hidden = 0, system = 0, read_only = 0, directories = 0, hidden_directories = 0;
  for (int census = 0; census < 2; ++census) {
    ASSERT_EQ(dos->FindFirst("*.*", 0), 0);
    uint16_t result = dos->FindFirst("*.*", 0x16);
    while (result == 0) {
      std::string name = reinterpret_cast<char*>(dos->GetTransferArea() + 30);
      uint16_t attributes = 0;
      ASSERT_EQ(dos->GetAttributes(name.c_str(), attributes), 0) << name;
      EXPECT_EQ(attributes, dos->GetTransferArea()[21]) << name;
      if (census == 0) {
        ++entries;
        if ((attributes & ~0x27) == 0) {
          hidden += (attributes & 0x02) != 0;
          system += (attributes & 0x04) != 0;
          read_only += (attributes & 0x01) != 0;
        }
      } else if ((attributes & 0x10) && (attributes & ~0x37) == 0) {
        ++directories;
        hidden_directories += (attributes & 0x02) != 0;
      }
      result = dos->FindNext();
    }
    ASSERT_EQ(result, pc::kNoMoreFiles);
  }
  // find follows links as stat does; a dangling one stays type l.
  std::istringstream listing(
      RunCommand("find -L " + Quote(dir.path()) + " -mindepth 1 -maxdepth 1 -printf '%y %m %f\\n'"));
  int want_entries = 0, want_hidden = 0, want_system = 0, want_read_only = 0, want_dirs = 0,
      want_hidden_dirs = 0;
  std::string type, mode, name;
  while (listing >> type >> mode && std::getline(listing >> std::ws, name)) {
    ++want_entries;
    bool dot = name[0] == '.';
    bool owner_writes = (std::stoi(mode, nullptr, 8) & 0200) != 0;
    if (type == "d") {
      ++want_dirs;
      want_hidden_dirs += dot;
    } else {
      want_hidden += dot;
      want_system += type != "f" && type != "l";
      want_read_only += type != "l" && !owner_writes;
    }
  }
  EXPECT_EQ(want_entries, 3000);
  EXPECT_EQ(entries, want_entries);
  EXPECT_EQ(hidden, want_hidden);
  EXPECT_EQ(system, want_system);
  EXPECT_EQ(read_only, want_read_only);
  EXPECT_EQ(directories, want_dirs);
  EXPECT_EQ(hidden_directories, want_hidden_dirs);
}

TEST(HostDrive, FreeSpaceAsStatSeesIt) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  auto dos = MakeHostDos({{'D', dir.path()}}, dir.path());
  std::string command = "stat -f -c '%S %a %b' " + Quote(dir.path());
  std::istringstream before(RunCommand(command));
  pc::DiskFree free = dos->GetDiskFree(kDriveD + 1);
  std::istringstream after(RunCommand(command));
  uint64_t unit = 0, available_before = 0, total = 0, unit_after = 0, available_after = 0, total_after = 0;
  before >> unit >> available_before >> total;
  after >> unit_after >> available_after >> total_after;
  ASSERT_GT(unit, 0u);
  EXPECT_EQ(free.bytes_per_sector * free.sectors_per_cluster, unit);
  EXPECT_EQ(free.bytes_per_sector, unit % 512 == 0 ? 512u : unit);
  EXPECT_EQ(free.total_clusters, total);
  // Others write on the same file system meanwhile.
  uint64_t low = std::min(available_before, available_after);
  uint64_t high = std::max(available_before, available_after);
  EXPECT_GE(free.free_clusters + 4096, low);
  EXPECT_LE(free.free_clusters, high + 4096);
  // The current drive, by code 0.
  EXPECT_EQ(dos->GetDiskFree(0).total_clusters, total);
}

TEST(HostDrive, UnmappedDrivesAreNoDrives) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  kernel_test::ThrowingHandler handler;
  auto dos = MakeHostDos({{'C', ""}, {'D', dir.path()}}, dir.path());
  dos->SetCriticalErrorHandler(&handler);
  ASSERT_EQ(dos->CurrentDrive(), kDriveD);
  for (uint8_t drive : {0, 2, 4, 25, 26, 200, 255}) {
    SCOPED_TRACE(drive);
    dos->SelectDisk(drive);
    EXPECT_EQ(dos->CurrentDrive(), kDriveD);
    if (drive < 26) {
      EXPECT_EQ(dos->GetDiskFree(static_cast<uint8_t>(drive + 1)).sectors_per_cluster, 0xFFFFu);
      char buffer[64];
      EXPECT_EQ(dos->GetCurrentDirectory(static_cast<uint8_t>(drive + 1), buffer, 64), 15);
      std::string letter(1, static_cast<char>('A' + drive));
      EXPECT_EQ(dos->FindFirst((letter + ":*.*").c_str(), 0x16), pc::kPathNotFound);
      EXPECT_EQ(dos->ChangeDirectory((letter + ":\\").c_str()), pc::kPathNotFound);
      uint16_t attributes = 0;
      EXPECT_EQ(dos->GetAttributes((letter + ":X").c_str(), attributes), pc::kPathNotFound);
    }
  }
  EXPECT_EQ(handler.calls, 0);
}

TEST(HostDrive, APathThatDoesNotExistIsADriveNotReady) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  kernel_test::ThrowingHandler handler;
  auto dos = MakeHostDos({{'A', dir / "no-floppy.img"}, {'B', dir / "no-directory"}}, dir.path());
  dos->SetCriticalErrorHandler(&handler);
  for (uint8_t drive : {0, 1}) {
    SCOPED_TRACE(drive);
    std::string letter(1, static_cast<char>('A' + drive));
    dos->SelectDisk(drive);
    EXPECT_EQ(dos->CurrentDrive(), drive) << "a drive without a disk can be selected";
    EXPECT_EQ(CurrentDirectory(*dos), "") << "DOS knows the directory without reading the disk";
    struct {
      const char* what;
      std::function<void()> call;
    } calls[] = {
        {"GetDiskFree", [&] { dos->GetDiskFree(0); }},
        {"FindFirst", [&] { dos->FindFirst("*.*", 0); }},
        {"FindFirst with drive", [&] { dos->FindFirst((letter + ":\\*.*").c_str(), 0x16); }},
        {"ChangeDirectory", [&] { dos->ChangeDirectory("\\"); }},
        {"GetAttributes", [&] {
           uint16_t attributes;
           dos->GetAttributes("X", attributes);
         }},
    };
    for (const auto& call : calls) {
      SCOPED_TRACE(call.what);
      auto error = CriticalErrorOf(call.call);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code, pc::CriticalCode::kNotReady);
      EXPECT_EQ(error->drive, drive);
      EXPECT_FALSE(error->character_device);
    }
  }
  // Without a handler the calls fail with DOS's error instead.
  dos->SetCriticalErrorHandler(nullptr);
  EXPECT_EQ(dos->GetDiskFree(1).sectors_per_cluster, 0xFFFFu);
  EXPECT_EQ(dos->FindFirst("A:*.*", 0), 21);
  EXPECT_EQ(dos->ChangeDirectory("A:\\"), 21);
}

// Restores the effective user when the test ends, however it ends.
class EffectiveUser {
 public:
  explicit EffectiveUser(uid_t uid) : ok_(seteuid(uid) == 0) {}
  ~EffectiveUser() {
    if (ok_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

TEST(HostDrive, ADirectoryTheUserMayNotRead) {
  ASSERT_EQ(geteuid(), 0u) << "the tests run as root";
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  MakeDir(dir / "locked", 0700);
  WriteFile(dir / "locked/secret.txt", "");
  MakeDir(dir / "open");
  constexpr uid_t kNobody = 65534;
  EffectiveUser nobody(kNobody);
  ASSERT_TRUE(nobody.ok());
  auto dos = MakeHostDos({{'D', dir.path()}}, dir.path());
  kernel_test::ThrowingHandler handler;
  dos->SetCriticalErrorHandler(&handler);
  EXPECT_EQ(dos->ChangeDirectory("LOCKED"), pc::kAccessDenied);
  EXPECT_EQ(CurrentDirectory(*dos), "");
  EXPECT_EQ(dos->ChangeDirectory("OPEN"), 0);
  auto error = CriticalErrorOf([&] { dos->FindFirst("\\LOCKED\\*.*", 0x16); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kSharingViolation);
  EXPECT_EQ(error->drive, kDriveD);
  error = CriticalErrorOf([&] {
    uint16_t attributes;
    dos->GetAttributes("\\LOCKED\\SECRET.TXT", attributes);
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kSharingViolation);
  // A whole drive the user may not read.
  auto locked = MakeHostDos({{'D', dir / "locked"}}, dir.path());
  locked->SetCriticalErrorHandler(&handler);
  error = CriticalErrorOf([&] { locked->FindFirst("D:\\*.*", 0x16); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kSharingViolation);
  locked->SetCriticalErrorHandler(nullptr);
  EXPECT_EQ(locked->FindFirst("D:\\*.*", 0x16), pc::kAccessDenied);
}

// Values as Samba and Wine store them, each on a file of its own: the
// attribute the search and the query by name give.
TEST(HostDrive, StoredAttributeValues) {
  using namespace std::string_literals;
  auto dir = kernel_test::TempDirWithUserAttributes();
  ASSERT_TRUE(dir);
  // Samba 4.11 and later: an empty text, the record of version 4.
  const std::string v4 = "\0\x04\0\x04\0\x01\0\0\0\x23\0\0\0"s + std::string(16, '\0');
  // Samba 3.5 to 4.10: the text, the record of version 3.
  const std::string v3 = "0x20\0\x03\0\x03\0\x01\0\0\0\x26\0\0\0"s + std::string(28, '\0');
  struct {
    const char* name;
    std::string value;
    uint8_t want;
  } cases[] = {
      {"A.TXT", "0x21", 0x21},
      {"B.TXT", v4, 0x23},
      {"C.TXT", v3, 0x26},
      {"D.TXT", "0x08", 0x00},  // no host file is a volume label
      {"E.TXT", "0x18", 0x00},
      {"F.TXT", "0x22" + std::string(300, 'x'), 0x20},  // long, and no reading of it
      {"G.TXT", "0x02\0"s + std::string(1000, '\0'), 0x02},
  };
  std::vector<Found> want;
  for (const auto& c : cases) {
    WriteFile(*dir / c.name, "");
    SetDosAttrib(*dir / c.name, c.value);
    want.push_back({c.name, c.want, 0});
  }
  auto dos = MakeHostDos({{'D', dir->path()}}, dir->path());
  EXPECT_EQ(FindAll(*dos, "*.*", 0x16), want);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t attributes = 0xFFFF;
    ASSERT_EQ(dos->GetAttributes(c.name, attributes), 0);
    EXPECT_EQ(attributes, c.want);
  }
}

// A value on an entry after many without one (which the survey then asks
// about first), short and long, and again after more without.
TEST(HostDrive, StoredValuesAmongManyEntriesWithout) {
  auto dir = kernel_test::TempDirWithUserAttributes();
  ASSERT_TRUE(dir);
  std::vector<Found> want;
  auto plain = [&](char letter, int count) {
    for (int i = 10; i < 10 + count; ++i) {
      std::string name(1, letter);
      name += std::to_string(i);
      WriteFile(*dir / name, "");
      want.push_back({name, 0x20, 0});
    }
  };
  auto stored = [&](const std::string& name, const std::string& value, uint8_t attributes) {
    WriteFile(*dir / name, "");
    SetDosAttrib(*dir / name, value);
    want.push_back({name, attributes, 0});
  };
  plain('A', 30);
  stored("B.TXT", "0x21", 0x21);
  plain('C', 30);
  stored("D.TXT", std::string("0x22\0", 5) + std::string(300, '\0'), 0x22);
  stored("E.TXT", "0x23", 0x23);
  plain('F', 9);
  stored("G.TXT", "0x26", 0x26);
  auto dos = MakeHostDos({{'D', dir->path()}}, dir->path());
  EXPECT_EQ(FindAll(*dos, "*.*", 0x16), want);
}

// Runs body in a child process as nobody (the tests run as root, whom no
// permission stops), with at most `processes` processes for its real
// user; the child's status: 0 when body returned true.
int AsNobody(const std::function<bool()>& body, rlim_t processes = RLIM_INFINITY) {
  pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (processes != RLIM_INFINITY) {
      rlimit limit{processes, processes};
      if (setrlimit(RLIMIT_NPROC, &limit) != 0) _exit(3);
    }
    // Real, effective and saved: a process limit spares a root real user.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(4);
    }
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A link into a folder the user may not read: stat fails with EACCES, and
// the entry is still counted, as a plain file, hidden for a leading dot.
TEST(HostDrive, AnEntryThatCannotBeExaminedIsStillThere) {
  ASSERT_EQ(geteuid(), 0u) << "the tests run as root";
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  MakeDir(dir / "locked", 0700);
  WriteFile(dir / "locked/secret.txt", "secret");
  ASSERT_EQ(symlink("locked/secret.txt", (dir / "peek").c_str()), 0);
  ASSERT_EQ(symlink("locked/secret.txt", (dir / ".peek").c_str()), 0);
  WriteFile(dir / "plain.txt", "x");
  std::vector<Found> want = {{"PEEK~1", 0x22, 0}, {"LOCKED", 0x10, 0}, {"PEEK", 0x20, 0},
                             {"PLAIN.TXT", 0x20, 1}};
  int status = AsNobody([&] {
    struct stat st;
    if (stat((dir / "peek").c_str(), &st) == 0 || errno != EACCES) return false;  // the fault is real
    auto dos = MakeHostDos({{'D', dir.path()}}, dir.path());
    kernel_test::ThrowingHandler handler;
    dos->SetCriticalErrorHandler(&handler);
    std::vector<Found> got;
    try {
      got = FindAll(*dos, "*.*", 0x16);
    } catch (const kernel_test::CriticalStop&) {
      return false;
    }
    uint16_t attributes = 0;
    return got == want && dos->GetAttributes("PEEK", attributes) == 0 && attributes == 0x20;
  });
  EXPECT_EQ(status, 0);
}

// Under a process limit no worker thread can start: the directory is read
// on the one thread there is, and reads the same.
TEST(HostDrive, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
  ASSERT_EQ(geteuid(), 0u) << "the tests run as root";
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  for (int i = 0; i < 20000; ++i) {
    std::string name = dir / ((i % 3 == 0 ? ".h" : "f") + std::to_string(i));
    int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, i % 4 == 0 ? 0444 : 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  auto listed = [&] {
    auto dos = MakeHostDos({{'D', dir.path()}}, dir.path());
    return FindAll(*dos, "*.*", 0x16);
  };
  std::vector<Found> want = listed();
  ASSERT_EQ(want.size(), 20000u);
  int status = AsNobody(
      [&] {
        pthread_t thread;
        auto nothing = [](void*) -> void* { return nullptr; };
        if (pthread_create(&thread, nullptr, nothing, nullptr) == 0) {
          std::fprintf(stderr, "a thread started under the limit\n");
          return false;
        }
        return listed() == want;
      },
      1);
  EXPECT_EQ(status, 0);
}

TEST(HostDrive, AnEmptySettingIsNoDriveAsAnUnmappedLetterIs) {
  kernel_test::ThrowingHandler handler;
  auto dos = MakeHostDos({{'C', ""}}, "/");
  dos->SetCriticalErrorHandler(&handler);
  // No drive at all: the current drive's letter names none, and using it
  // is DOS's "unknown unit", which the tale tells as "Device unavailable",
  // as for a letter never mapped.
  for (const char* path : {"\\", "C:\\"}) {
    SCOPED_TRACE(path);
    auto error = CriticalErrorOf([&] { dos->ChangeDirectory(path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, pc::CriticalCode::kUnknownUnit);
  }
  auto error = CriticalErrorOf([&] { dos->FindFirst("*.*", 0x16); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, pc::CriticalCode::kUnknownUnit);
  EXPECT_EQ(dos->FindFirst("Q:*.*", 0x16), pc::kPathNotFound);
}

}  // namespace
}  // namespace host
