// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Whole runs over the host kernel: FAT images made here with mkfs.fat and
// mtools, and host folders with dotfiles, read-only files, FIFOs and
// folders. The screens at both key waits must tell what the tools report
// about the medium (mdir, mattrib and minfo; find and stat -f), all 2000
// cells of each.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "host/kernel/host_dos.h"
#include "run_harness.h"
#include "tale_screens.h"

namespace {

using run_test::Quote;
using run_test::SameScreen;
using run_test::Shell;
using run_test::Tale;
using run_test::TempDir;
using run_test::WholeRun;

void MakeFile(const std::string& path, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(size, 'q');
}

// A FAT image being made: formatted, then filled through mtools.
class Image {
 public:
  Image(const TempDir& folder, const std::string& name) : folder_(folder), path_(folder / name) {}

  void Format(const std::string& options, int kilobytes) {
    Shell("mkfs.fat -C " + options + " " + Quote(path_) + " " + std::to_string(kilobytes));
  }
  // A file of the size with mattrib's flags ("+h +s"; "" for none).
  void File(const std::string& name, size_t size, const std::string& flags = "") {
    std::string source = folder_ / "source";
    MakeFile(source, size);
    Shell("mcopy -i " + Quote(path_) + " " + Quote(source) + " " + Quote("::" + name));
    Attributes(name, flags);
  }
  void Folder(const std::string& name, const std::string& flags = "") {
    Shell("mmd -i " + Quote(path_) + " " + Quote("::" + name));
    Attributes(name, flags);
  }
  void Label(const std::string& label) { Shell("mlabel -i " + Quote(path_) + " ::" + label); }
  const std::string& path() const { return path_; }

 private:
  void Attributes(const std::string& name, const std::string& flags) {
    if (!flags.empty()) Shell("mattrib -i " + Quote(path_) + " " + flags + " " + Quote("::" + name));
  }

  const TempDir& folder_;
  std::string path_;
};

// What the tools say the image holds, told of drive A:.
Tale TaleOfImage(const std::string& image) {
  Tale tale;
  tale.active_drive = "A:";
  run_test::CountAsTheCensusDoes(run_test::ImageRoot(image), tale);
  run_test::ImageFigures(image, tale);
  return tale;
}

void ExpectPages(WholeRun& run, const Tale& tale) {
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.platform.key_waits.size(), 2u);
  run_test::Screens want = run_test::Expect(tale);
  EXPECT_TRUE(SameScreen(run.platform.key_waits[0].cells, want.page_one)) << "page one";
  EXPECT_TRUE(SameScreen(run.platform.key_waits[1].cells, want.page_two)) << "page two";
  EXPECT_TRUE(SameScreen(run.platform.screen.cells(), want.closing)) << "the closing screen";
}

class ImageRuns : public ::testing::Test {
 protected:
  // The image as drive A:, a folder as C: and the current directory.
  void RunOver(const Image& image, const Tale& want) {
    mkdir((folder / "c").c_str(), 0755);
    auto dos = host::MakeHostDos({{'A', image.path()}, {'C', folder / "c"}}, folder / "c");
    WholeRun run(*dos, " A:", "AC");
    run.Go();
    ExpectPages(run, want);
    EXPECT_EQ(run.after, run.before);
  }

  TempDir folder;
};

TEST_F(ImageRuns, AFloppyWithEveryKindOfEntry) {
  Image image(folder, "floppy.img");
  image.Format("-F 12", 1440);
  image.Label("TALES");
  image.File("COMMAND.COM", 54645);
  image.File("IO.SYS", 40774, "+h +s +r");
  image.File("MSDOS.SYS", 38138, "+h +s");
  image.File("README.TXT", 1200, "+r");
  image.File("PLAIN.DAT", 10, "-a");
  image.File("A long name.txt", 700);
  image.File("SECRET.DAT", 512, "+h");
  image.Folder("DOS");
  image.Folder("GAMES", "+r");
  image.Folder("ATTIC", "+h");
  Tale want = TaleOfImage(image.path());
  // What mtools says, by hand: the label and the long name's own entries
  // are no subjects of the king.
  EXPECT_EQ(want.root_entries, 10);
  EXPECT_EQ(want.hidden_files, 3);
  EXPECT_EQ(want.subdirectories, 3);
  RunOver(image, want);
}

TEST_F(ImageRuns, ANearlyFullFloppy) {
  Image image(folder, "full.img");
  image.Format("-F 12", 1440);
  // 2847 clusters of 512 bytes; three stay free.
  image.File("FILLER.BIN", 2844 * 512);
  image.File("SYSTEM.BIN", 0, "+s");
  Tale want = TaleOfImage(image.path());
  EXPECT_EQ(want.free_bytes, "  1,536");
  RunOver(image, want);
}

// Without one plain file in the root both censuses end at their first
// search: everything counts 0 though the root is not empty.
TEST_F(ImageRuns, AFloppyWithoutAPlainFile) {
  Image image(folder, "hidden.img");
  image.Format("-F 12", 720);
  image.File("HIDDEN.TXT", 100, "+h");
  image.File("SYSTEM.TXT", 100, "+s");
  image.Folder("VILLAGE");
  Tale want = TaleOfImage(image.path());
  EXPECT_EQ(want.root_entries, 0);
  RunOver(image, want);
}

TEST_F(ImageRuns, AFat16Disk) {
  Image image(folder, "fat16.img");
  image.Format("-F 16", 32768);
  image.File("AUTOEXEC.BAT", 300);
  image.File("CONFIG.SYS", 200, "+r");
  image.File("BIG.DAT", 3000000);
  for (const char* name : {"DOS", "WINDOWS", "UTIL"}) image.Folder(name);
  image.Folder("TEMP", "+h");
  image.Folder("HIDE", "+h +s");
  RunOver(image, TaleOfImage(image.path()));
}

TEST_F(ImageRuns, AFat32Disk) {
  Image image(folder, "fat32.img");
  image.Format("-F 32", 262144);
  image.Label("BIGDISK");
  image.File("KERNEL.SYS", 70000, "+h +s +r");
  image.File("Notes for the king.txt", 2000);
  image.Folder("Program Files");
  image.Folder("RECYCLED", "+h +s");
  RunOver(image, TaleOfImage(image.path()));
}

// A host folder as drive D:; C: is another folder, current at start.
class FolderRuns : public ::testing::Test {
 protected:
  FolderRuns() { mkdir((folder / "c").c_str(), 0755); }

  std::string Root() {
    std::string root = folder / "d";
    mkdir(root.c_str(), 0755);
    return root;
  }

  // The free space of a host file system changes while other programs
  // write there: the free bytes a run shows are right where they lie
  // between what stat -f said before and after it; a run whose free bytes
  // (and nothing else) are outside both is run again.
  void RunOver(const std::string& root) {
    Tale want;
    want.active_drive = "D:";
    run_test::CountAsTheCensusDoes(run_test::FolderRoot(root), want);
    for (int attempt = 1;; ++attempt) {
      auto dos = host::MakeHostDos({{'C', folder / "c"}, {'D', root}}, folder / "c");
      run_test::FolderSpace before = run_test::SpaceOf(root);
      WholeRun run(*dos, " D:", "CD");
      run.Go();
      run_test::FolderSpace after = run_test::SpaceOf(root);
      run_test::FolderFigures(before, want);
      if (!PageTwoAsTold(run, want)) run_test::FolderFigures(after, want);
      if (!PageTwoAsTold(run, want) && before.block == after.block && before.total == after.total) {
        std::optional<uint64_t> shown = FreeBytesShown(run);
        uint64_t low = std::min(before.available, after.available) * before.block;
        uint64_t high = std::max(before.available, after.available) * before.block;
        if (shown && *shown >= low && *shown <= high) want.free_bytes = run_test::FreeShown(*shown);
      }
      if (attempt < 10 && !PageTwoAsTold(run, want) && OnlyTheFreeBytesDiffer(run, want)) continue;
      ExpectPages(run, want);
      EXPECT_EQ(run.after, run.before);
      return;
    }
  }

  static bool PageTwoAsTold(WholeRun& run, const Tale& tale) {
    return run.platform.key_waits.size() == 2 &&
           run.platform.key_waits[1].cells == run_test::Expect(tale).page_two;
  }

  // Row 16 from column 63 holds the free bytes, their digits grouped.
  static std::optional<uint64_t> FreeBytesShown(WholeRun& run) {
    if (run.platform.key_waits.size() != 2) return std::nullopt;
    const run_test::Cells& shown = run.platform.key_waits[1].cells;
    uint64_t bytes = 0;
    bool any = false;
    for (int column = 63; column <= 78; ++column) {
      uint8_t c = shown[15][column - 1].character;
      if (c < '0' || c > '9') continue;
      bytes = bytes * 10 + (c - '0');
      any = true;
    }
    if (!any) return std::nullopt;
    return bytes;
  }

  // Row 16 from column 63 holds the free bytes.
  static bool OnlyTheFreeBytesDiffer(WholeRun& run, const Tale& tale) {
    if (run.platform.key_waits.size() != 2) return false;
    run_test::Cells shown = run.platform.key_waits[1].cells;
    run_test::Cells want = run_test::Expect(tale).page_two;
    for (int column = 63; column <= 78; ++column) shown[15][column - 1] = want[15][column - 1];
    return shown == want;
  }

  TempDir folder;
};

TEST_F(FolderRuns, DotfilesReadOnlyFilesFifosAndFolders) {
  std::string root = Root();
  for (const char* name : {"readme.txt", "GAME.EXE", "a rather long name.text"}) MakeFile(root + "/" + name, 100);
  MakeFile(root + "/.profile", 10);
  MakeFile(root + "/locked.txt", 10);
  chmod((root + "/locked.txt").c_str(), 0444);
  MakeFile(root + "/.sealed", 10);
  chmod((root + "/.sealed").c_str(), 0400);
  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((root + "/.quiet").c_str(), 0644), 0);
  for (const char* name : {"village", "TOWN", ".forest", ".cave"}) mkdir((root + "/" + name).c_str(), 0755);
  mkdir((root + "/keep").c_str(), 0555);
  RunOver(root);
}

TEST_F(FolderRuns, FortyThousandEntries) {
  std::string root = Root();
  char name[32];
  for (int i = 0; i < 34750; ++i) {
    std::snprintf(name, sizeof name, "/f%05d.txt", i);
    MakeFile(root + name, 0);
  }
  for (int i = 0; i < 4000; ++i) {
    std::snprintf(name, sizeof name, "/.h%05d", i);
    MakeFile(root + name, 0);
  }
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "/r%05d.txt", i);
    MakeFile(root + name, 0);
    chmod((root + name).c_str(), 0444);
  }
  for (int i = 0; i < 250; ++i) {
    std::snprintf(name, sizeof name, i < 50 ? "/.v%03d" : "/v%03d", i);
    mkdir((root + name).c_str(), 0755);
  }
  Tale want;
  run_test::CountAsTheCensusDoes(run_test::FolderRoot(root), want);
  // More than a 16-bit count holds.
  EXPECT_EQ(want.root_entries, 40000);
  EXPECT_EQ(want.hidden_files, 4000);
  EXPECT_EQ(want.read_only_files, 1000);
  EXPECT_EQ(want.hidden_subdirectories, 50);
  RunOver(root);
}

}  // namespace
