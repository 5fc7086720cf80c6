// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The surveyed folder read ahead: every call waits for the work ahead (the
// drive is never used by two threads at once), the first root listing is
// the one made ahead unless the folder changed meanwhile, later ones are
// asked again, a failure comes back from the call that asks, not before;
// an image is read only when asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "host/folders/folder_volume.h"
#include "host/folders/read_ahead_volume.h"
#include "host/kernel/dos_kernel.h"
#include "host/kernel/kernel_fixtures.h"

namespace host {
namespace {

// A volume that notes its calls, the first root listing slow, and that
// fails a call when another is still under way.
class NotingVolume final : public Volume {
 public:
  explicit NotingVolume(std::string host_root = "") : host_root_(std::move(host_root)) {}

  std::string HostRoot() const override { return host_root_; }
  std::string DirectoryKey(const DirPath& path) const override {
    return path.empty() ? "" : path.back().dos_name;
  }
  Status ReadDirectory(const DirPath& path, Listing& listing) override {
    Busy busy(*this, "list");
    if (list_status.fault) return list_status;
    if (run_out && listings == 1) {
      listing.entries.emplace_back();  // begun, then no more memory
      throw std::bad_alloc();
    }
    if (listings == 1) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    DirEntry entry;
    entry.SetName(path.empty() ? "ROOT.TXT" : "SUB.TXT");
    entry.size = static_cast<uint32_t>(listings);
    listing.entries.push_back(entry);
    return {};
  }
  Status DiskFree(pc::DiskFree& free) override {
    Busy busy(*this, "free");
    free = pc::DiskFree{static_cast<uint64_t>(counts), 100, 512, 4};
    return {};
  }
  Status CheckEnter(const DirPath&) override {
    Busy busy(*this, "enter");
    return {};
  }

  Status list_status;
  // The first listing runs out of memory.
  bool run_out = false;
  std::vector<std::string> calls;
  int listings = 0;
  int counts = 0;
  bool overlapped = false;

 private:
  struct Busy {
    Busy(NotingVolume& volume, const char* call) : volume_(volume) {
      if (volume_.busy_.exchange(true)) volume_.overlapped = true;
      volume_.calls.push_back(call);
      if (std::string(call) == "list") ++volume_.listings;
      if (std::string(call) == "free") ++volume_.counts;
    }
    ~Busy() { volume_.busy_ = false; }
    NotingVolume& volume_;
  };

  std::string host_root_;
  std::atomic<bool> busy_{false};
};

class ReadAhead : public ::testing::Test {
 protected:
  // A folder changed within the clock's tick the work begins in is listed
  // again when asked: the folder made for the test is let age past it.
  void SetUp() override {
    struct stat made {};
    ASSERT_EQ(stat(folder_.path().c_str(), &made), 0);
    for (;;) {
      timespec now {};
      clock_gettime(CLOCK_REALTIME_COARSE, &now);
      if (now.tv_sec > made.st_ctim.tv_sec ||
          (now.tv_sec == made.st_ctim.tv_sec && now.tv_nsec > made.st_ctim.tv_nsec)) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  kernel_test::TempDir folder_;
};

TEST_F(ReadAhead, AFolderIsListedAheadAndEveryCallWaits) {
  auto noting = std::make_unique<NotingVolume>(folder_.path());
  NotingVolume& inner = *noting;
  ReadAheadVolume volume(std::move(noting));
  EXPECT_EQ(volume.HostRoot(), folder_.path());
  // At once, while the slow listing may still run.
  EXPECT_TRUE(volume.CheckEnter(DirPath()).ok());
  pc::DiskFree free{};
  ASSERT_TRUE(volume.DiskFree(free).ok());
  Listing root;
  ASSERT_TRUE(volume.ReadDirectory(DirPath(), root).ok());
  ASSERT_EQ(root.entries.size(), 1u);
  EXPECT_EQ(root.entries[0].name(), "ROOT.TXT");
  EXPECT_EQ(root.entries[0].size, 1u);  // the listing made ahead
  EXPECT_FALSE(inner.overlapped);
  EXPECT_EQ(inner.calls, (std::vector<std::string>{"list", "enter", "free"}));

  // Asked again, the volume answers anew.
  Listing again;
  ASSERT_TRUE(volume.ReadDirectory(DirPath(), again).ok());
  EXPECT_EQ(again.entries[0].size, 2u);
  Listing sub;
  ASSERT_TRUE(volume.ReadDirectory(DirPath{PathStep{"SUB", "SUB", 0}}, sub).ok());
  EXPECT_EQ(sub.entries[0].name(), "SUB.TXT");
}

TEST_F(ReadAhead, AFolderChangedMeanwhileIsListedAgain) {
  auto names = [](const Listing& listing) {
    std::vector<std::string> found;
    for (const DirEntry& entry : listing.entries) found.emplace_back(entry.name().view());
    return found;
  };
  std::fclose(std::fopen((folder_ / "OLD.TXT").c_str(), "w"));
  {
    ReadAheadVolume volume(std::make_unique<FolderVolume>(folder_.path()));
    EXPECT_TRUE(volume.CheckEnter(DirPath()).ok());  // the work ahead is done
    std::fclose(std::fopen((folder_ / "NEW.TXT").c_str(), "w"));
    Listing root;
    ASSERT_TRUE(volume.ReadDirectory(DirPath(), root).ok());
    EXPECT_EQ(names(root), (std::vector<std::string>{"NEW.TXT", "OLD.TXT"}));
  }
  {
    ReadAheadVolume volume(std::make_unique<FolderVolume>(folder_.path()));
    EXPECT_TRUE(volume.CheckEnter(DirPath()).ok());
    std::remove((folder_ / "OLD.TXT").c_str());
    Listing root;
    ASSERT_TRUE(volume.ReadDirectory(DirPath(), root).ok());
    EXPECT_EQ(names(root), (std::vector<std::string>{"NEW.TXT"}));
  }
}

TEST_F(ReadAhead, AFailedListingComesBackFromTheSearchThatAsks) {
  auto noting = std::make_unique<NotingVolume>(folder_.path());
  noting->list_status = Status::Fault(pc::CriticalCode::kNotReady);
  ReadAheadVolume volume(std::move(noting));
  EXPECT_TRUE(volume.CheckEnter(DirPath()).ok());
  Listing root;
  Status listed = volume.ReadDirectory(DirPath(), root);
  ASSERT_TRUE(listed.fault.has_value());
  EXPECT_EQ(*listed.fault, pc::CriticalCode::kNotReady);
  EXPECT_TRUE(root.entries.empty());
}

TEST_F(ReadAhead, MemoryThatRunsOutGoesToTheCallThatWaits) {
  auto noting = std::make_unique<NotingVolume>(folder_.path());
  noting->run_out = true;
  ReadAheadVolume volume(std::move(noting));
  EXPECT_THROW((void)volume.CheckEnter(DirPath()), std::bad_alloc);
  // The listing begun is not the listing: the root is listed anew.
  Listing root;
  ASSERT_TRUE(volume.ReadDirectory(DirPath(), root).ok());
  ASSERT_EQ(root.entries.size(), 1u);
  EXPECT_EQ(root.entries[0].name(), "ROOT.TXT");
  EXPECT_EQ(root.entries[0].size, 2u);
}

TEST_F(ReadAhead, TheKernelFindsWhatItFoundWithoutReadingAhead) {
  auto search = [this](bool ahead) {
    DriveVolumes volumes;
    volumes[3] = std::make_unique<NotingVolume>(folder_.path());
    DosKernel dos(std::move(volumes), "/");
    if (ahead) dos.ReadRootAhead(3, ReadFolderAhead);
    dos.ReadRootAhead(7, ReadFolderAhead);  // no drive there: nothing happens
    dos.SelectDisk(3);
    std::vector<std::string> found;
    for (uint16_t result = dos.FindFirst("*.*", 0x16); result == 0; result = dos.FindNext()) {
      found.push_back(reinterpret_cast<const char*>(dos.GetTransferArea() + 30));
    }
    return found;
  };
  EXPECT_EQ(search(true), search(false));
}

TEST_F(ReadAhead, AnImageIsReadOnlyWhenAskedFor) {
  DriveVolumes volumes;
  auto image = std::make_unique<NotingVolume>();
  NotingVolume& inner = *image;
  volumes[0] = std::move(image);
  DosKernel dos(std::move(volumes), "/");
  dos.ReadRootAhead(0, ReadFolderAhead);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(inner.calls.empty());
  dos.SelectDisk(0);
  EXPECT_EQ(dos.FindFirst("*.*", 0x16), 0);
  EXPECT_EQ(inner.calls, (std::vector<std::string>{"list"}));
}

}  // namespace
}  // namespace host
