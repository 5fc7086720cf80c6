// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The surveyed image read ahead: the kernel finds, counts and is told what
// it would have been without it, whether the image stayed as it was (the
// drive opened ahead is the one used), changed once the work ahead had
// opened it (dropped, and the drive opened at its first use: rewritten,
// rewritten with its time set back, cut, replaced by a rename, removed,
// its permissions changed, a qcow2 overlay's base rewritten), or is damaged (its problem told at the first
// use, in the same words, not before).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/deferred_volume.h"
#include "host/kernel/dos_kernel.h"
#include "host/kernel/image_ahead.h"
#include "kernel_fixtures.h"

namespace host {
namespace {

using kernel_test::CriticalErrorOf;
using kernel_test::Found;
using kernel_test::Quote;
using kernel_test::RunCommand;

constexpr uint8_t kDriveD = 3;

// What the survey meets on the drive, in its order: the free count, then
// the root's entries; the critical error that stopped it; the problem
// lines told.
struct Seen {
  std::optional<pc::CriticalCode> fault;
  uint64_t free_clusters = 0;
  std::vector<Found> found;
  std::vector<std::string> lines;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "fault " << (seen.fault ? static_cast<int>(*seen.fault) : -1) << ", free " << seen.free_clusters
       << ", " << seen.found.size() << " found";
  for (const Found& found : seen.found) *out << " " << found;
  for (const std::string& line : seen.lines) *out << "; " << line;
}

// Waits until the clock the file system stamps with has passed the file's
// last change, as a file changed within the clock's tick is not read ahead.
void WaitPastChange(const std::string& path) {
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
  for (;;) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Waits until this process holds the file open: the work ahead has looked
// at it and opened it, so a change from now on comes after.
void WaitUntilOpen(const std::string& path) {
  std::string wanted = std::filesystem::canonical(path).string();
  for (int tries = 0; tries < 20000; ++tries) {
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ignored;
      if (std::filesystem::read_symlink(fd.path(), ignored).string() == wanted) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "the work ahead never opened " << path;
}

class ImageAhead : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    // Two floppies of the same size with different files.
    RunCommand("cd " + Quote(dir_.path()) +
               " && mkfs.fat -C -n FIRST first.img 1440 >/dev/null && echo one > ONE.TXT"
               " && mcopy -i first.img ONE.TXT :: && mkfs.fat -C -n SECOND second.img 1440 >/dev/null"
               " && head -c 5000 /dev/zero > TWO.TXT && echo three > THREE.TXT"
               " && mcopy -i second.img TWO.TXT THREE.TXT ::");
  }

  // A kernel whose drive D: is the image, read ahead or not; *deferred is
  // its drive as the table made it.
  std::unique_ptr<DosKernel> Kernel(const std::string& path, bool ahead, DeferredVolume** deferred = nullptr) {
    DriveTable table;
    auto volume = std::make_unique<DeferredVolume>('D', path, dir_.path(), table.problems);
    if (deferred) *deferred = volume.get();
    table.volumes[kDriveD] = std::move(volume);
    table.paths[kDriveD] = path;
    auto dos = std::make_unique<DosKernel>(std::move(table), dir_.path());
    if (ahead) dos->ReadRootAhead(kDriveD, ReadDriveAhead);
    return dos;
  }

  static Seen Survey(DosKernel& dos) {
    kernel_test::ThrowingHandler handler;
    dos.SetCriticalErrorHandler(&handler);
    Seen seen;
    std::optional<pc::CriticalError> error = CriticalErrorOf([&] {
      seen.free_clusters = dos.GetDiskFree(kDriveD + 1).free_clusters;
      seen.found = kernel_test::FindAll(dos, "D:\\*.*", 0x16);
    });
    if (error) seen.fault = error->code;
    dos.SetCriticalErrorHandler(nullptr);
    seen.lines = dos.DriveProblemLines();
    return seen;
  }

  // The same survey over the image as it now is, not read ahead.
  Seen SurveyNow(const std::string& path) { return Survey(*Kernel(path, false)); }

  kernel_test::TempDir dir_;
};

TEST_F(ImageAhead, AnUnchangedImageIsTheOneReadAhead) {
  std::string image = dir_ / "first.img";
  WaitPastChange(image);
  struct stat before {};
  ASSERT_EQ(stat(image.c_str(), &before), 0);
  DeferredVolume* deferred = nullptr;
  auto dos = Kernel("first.img", true, &deferred);
  WaitUntilOpen(image);
  Seen seen = Survey(*dos);
  EXPECT_TRUE(deferred->opened_ahead());
  EXPECT_EQ(seen, SurveyNow("first.img"));
  EXPECT_EQ(seen.found, (std::vector<Found>{{"ONE.TXT", 0x20, 4}}));
  // Read, never written.
  struct stat after {};
  ASSERT_EQ(stat(image.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  EXPECT_EQ(after.st_size, before.st_size);
}

TEST_F(ImageAhead, AnImageChangedAfterItWasOpenedAheadIsReadAsItThenIs) {
  std::string first = dir_ / "first.img";
  std::string second = dir_ / "second.img";
  auto copy_second = [&](const std::string& to) { RunCommand("cp " + Quote(second) + " " + Quote(to)); };
  struct Change {
    const char* name;
    std::function<void(const std::string&)> make;
  } changes[] = {
      {"rewritten in place", copy_second},
      {"rewritten, its time set back",
       [&](const std::string& image) {
         struct stat was {};
         ASSERT_EQ(stat(image.c_str(), &was), 0);
         copy_second(image);
         timespec times[2] = {was.st_atim, was.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, image.c_str(), times, 0), 0);
       }},
      {"cut short", [](const std::string& image) { ASSERT_EQ(truncate(image.c_str(), 100000), 0); }},
      {"replaced by a rename",
       [&](const std::string& image) {
         copy_second(image + ".new");
         ASSERT_EQ(rename((image + ".new").c_str(), image.c_str()), 0);
       }},
      {"removed", [](const std::string& image) { ASSERT_EQ(unlink(image.c_str()), 0); }},
      {"its permissions changed", [](const std::string& image) { ASSERT_EQ(chmod(image.c_str(), 0400), 0); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    std::string image = dir_ / "d.img";
    RunCommand("cp " + Quote(first) + " " + Quote(image));
    WaitPastChange(image);
    DeferredVolume* deferred = nullptr;
    auto dos = Kernel("d.img", true, &deferred);
    WaitUntilOpen(image);
    change.make(image);
    Seen seen = Survey(*dos);
    EXPECT_FALSE(deferred->opened_ahead());
    EXPECT_EQ(seen, SurveyNow("d.img"));
    std::filesystem::remove(image);
  }
}

// Every file the drive reads counts: a qcow2 overlay's base rewritten is
// a changed drive, though the overlay is as it was.
TEST_F(ImageAhead, AnOverlayIsTheOneReadAheadOnlyWhileItsBaseIsUnchanged) {
  std::string base = dir_ / "base.img";
  std::string overlay = dir_ / "o.qcow2";
  for (bool rewritten : {false, true}) {
    SCOPED_TRACE(rewritten ? "base rewritten" : "unchanged");
    RunCommand("cd " + Quote(dir_.path()) + " && rm -f base.img o.qcow2 && cp first.img base.img" +
               " && qemu-img create -q -f qcow2 -b base.img -F raw o.qcow2");
    WaitPastChange(overlay);
    DeferredVolume* deferred = nullptr;
    auto dos = Kernel("o.qcow2", true, &deferred);
    WaitUntilOpen(base);
    if (rewritten) RunCommand("cp " + Quote(dir_ / "second.img") + " " + Quote(base));
    Seen seen = Survey(*dos);
    EXPECT_EQ(deferred->opened_ahead(), !rewritten);
    EXPECT_EQ(seen, SurveyNow("o.qcow2"));
    EXPECT_EQ(seen.found.size(), rewritten ? 2u : 1u);
  }
}

TEST_F(ImageAhead, ADamagedImageIsToldAtItsFirstUseInTheSameWords) {
  RunCommand("cd " + Quote(dir_.path()) + " && cp first.img cut.img && truncate -s 100000 cut.img" +
             " && truncate -s 8M ext.img && mkfs.ext4 -q -F ext.img" +
             " && truncate -s 8M linux.img && printf 'label: dos\\nstart=2048, type=83\\n' | sfdisk -q linux.img" +
             " && echo hello > notes.txt && gzip -c first.img > spoilt.gz" +
             " && printf '\\377' | dd of=spoilt.gz bs=1 seek=3 conv=notrunc status=none");
  // Those opened ahead whose opening keeps the file open, and those it
  // closes again (nothing to wait for: the first use waits for the work).
  struct Damaged {
    const char* path;
    bool held_open;
  } images[] = {
      {"cut.img", true}, {"ext.img", true}, {"linux.img", true}, {"notes.txt", true},
      {"first.img#2", false}, {"spoilt.gz", false},
  };
  for (const Damaged& damaged : images) {
    SCOPED_TRACE(damaged.path);
    std::string file = dir_ / std::string(damaged.path).substr(0, std::string(damaged.path).find('#'));
    WaitPastChange(file);
    DeferredVolume* deferred = nullptr;
    auto dos = Kernel(damaged.path, true, &deferred);
    if (damaged.held_open) WaitUntilOpen(file);
    EXPECT_TRUE(dos->DriveProblemLines().empty()) << "told before the drive was used";
    Seen seen = Survey(*dos);
    EXPECT_TRUE(deferred->opened_ahead());
    ASSERT_TRUE(seen.fault);
    EXPECT_EQ(seen.lines.size(), 1u);
    EXPECT_EQ(seen, SurveyNow(damaged.path));
  }
}

}  // namespace
}  // namespace host
