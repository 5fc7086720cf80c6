// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/image_ahead.h"

#include <sys/stat.h>
#include <time.h>

#include <optional>
#include <string>
#include <utility>

#include "host/folders/read_ahead_volume.h"
#include "host/kernel/deferred_volume.h"
#include "host/kernel/drive_opening.h"
#include "host/volumes/shared_work.h"

namespace host {
namespace {

// The file as the work ahead found it: the one it is (device, inode), its
// size, the last change of its bytes and of anything about it (a write
// whose time was set back, a chmod, a rename onto it), to the nanosecond.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
};

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified == b.modified && a.changed == b.changed;
}

FileIdentity IdentityOf(const struct stat& st) { return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

FileIdentity IdentityOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return IdentityOf(st);
}

// The file that holds the drive's image: the path itself, or the disk of
// "disk.img#2" where no file has that whole name, as the opening reads it.
std::string ImageFileOf(const std::string& absolute) {
  struct stat st {};
  if (stat(absolute.c_str(), &st) == 0) return absolute;
  std::string disk = WithoutPartition(absolute);
  return disk.empty() ? absolute : disk;
}

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// What the work ahead found: the file as it was before it was opened, the
// drive, and what was read of it.
struct AheadRead {
  FileIdentity before;
  std::optional<OpenedDrive> drive;
  Status listed;
  Listing root;
  bool root_read = false;
  Status counted;
  pc::DiskFree free{};
  bool free_read = false;
};

// The drive opened ahead, with its root listing and its free count as
// they were read then, each handed to the first call that asks for it
// while the image is still the file that was read; every other call, and
// those after a change, are the volume's own, as they would have been
// over a drive opened at its first use.
class ReadImage final : public Volume {
 public:
  ReadImage(std::unique_ptr<Volume> volume, std::string file, AheadRead& read)
      : volume_(std::move(volume)),
        file_(std::move(file)),
        before_(read.before),
        listed_(read.listed),
        root_(std::move(read.root)),
        root_read_(read.root_read),
        counted_(read.counted),
        free_(read.free),
        free_read_(read.free_read) {}

  std::string DirectoryKey(const DirPath& path) const override { return volume_->DirectoryKey(path); }
  Status ReadDirectory(const DirPath& path, Listing& listing) override {
    if (!path.empty() || !root_read_) return volume_->ReadDirectory(path, listing);
    root_read_ = false;
    Listing root = std::move(root_);
    root_ = Listing();
    if (!Unchanged()) return volume_->ReadDirectory(path, listing);
    if (listed_.ok()) listing = std::move(root);
    return listed_;
  }
  Status DiskFree(pc::DiskFree& free) override {
    if (!free_read_) return volume_->DiskFree(free);
    free_read_ = false;
    if (!Unchanged()) return volume_->DiskFree(free);
    if (counted_.ok()) free = free_;
    return counted_;
  }
  Status CheckEnter(const DirPath& path) override { return volume_->CheckEnter(path); }

 private:
  bool Unchanged() const { return IdentityOf(file_) == before_; }

  std::unique_ptr<Volume> volume_;
  std::string file_;
  FileIdentity before_;
  Status listed_;
  Listing root_;
  bool root_read_;
  Status counted_;
  pc::DiskFree free_;
  bool free_read_;
};

// One image's opening and reading, begun on a thread of its own and
// taken, or dropped, at the drive's first use.
class ImageAhead {
 public:
  ImageAhead(std::string path, std::string working_directory)
      : path_(std::move(path)), working_directory_(std::move(working_directory)) {}
  ImageAhead(const ImageAhead&) = delete;
  ImageAhead& operator=(const ImageAhead&) = delete;

  void Begin() {
    work_.Start([this] { ReadAhead(); });
  }

  // Waits for the work; the drive it opened where the image is still the
  // file it opened, else nothing (and what it opened is closed).
  std::optional<OpenedDrive> Take() {
    work_.Join();
    std::optional<OpenedDrive> drive = std::move(read_.drive);
    read_.drive.reset();
    if (!drive || IdentityOf(file_) != read_.before) return std::nullopt;
    if (!drive->failing && drive->volume) {
      drive->volume = std::make_unique<ReadImage>(std::move(drive->volume), file_, read_);
    }
    return drive;
  }

 private:
  void ReadAhead() {
    // The clock the file system stamps its times with, read before the
    // file is looked at: a file changed at or after it may change again
    // within the same tick and keep its times, so it is read when asked.
    timespec now {};
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return;
    file_ = ImageFileOf(AbsolutePath(path_, working_directory_));
    struct stat st {};
    if (stat(file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !Earlier(st.st_ctim, now)) return;
    read_.before = IdentityOf(st);
    read_.drive = OpenDrive(path_, working_directory_);
    if (read_.drive->failing || !read_.drive->volume) return;
    // In the survey's order: the free count, then the root.
    Volume& volume = *read_.drive->volume;
    read_.counted = volume.DiskFree(read_.free);
    read_.free_read = true;
    read_.listed = volume.ReadDirectory(DirPath(), read_.root);
    read_.root_read = true;
  }

  std::string path_;
  std::string working_directory_;
  std::string file_;
  AheadRead read_;
  // Last, so that it is joined before the rest goes.
  WorkAhead work_;
};

}  // namespace

std::unique_ptr<Volume> ReadDriveAhead(std::unique_ptr<Volume> volume) {
  if (!volume || !volume->HostRoot().empty()) return ReadFolderAhead(std::move(volume));
  // Only a letter's own setting waits for its first use to be opened; a
  // path given on the command line and a whole disk's partitions were
  // opened at the start.
  auto* deferred = dynamic_cast<DeferredVolume*>(volume.get());
  if (deferred == nullptr) return volume;
  auto ahead = std::make_shared<ImageAhead>(deferred->path(), deferred->working_directory());
  ahead->Begin();
  deferred->OpenAhead([ahead] { return ahead->Take(); });
  return volume;
}

}  // namespace host
