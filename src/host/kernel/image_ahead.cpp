// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/image_ahead.h"

#include <sys/stat.h>
#include <time.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/folders/read_ahead_volume.h"
#include "host/kernel/deferred_volume.h"
#include "host/kernel/drive_opening.h"
#include "host/volumes/image_open.h"
#include "host/volumes/shared_work.h"

namespace host {
namespace {

// The file that holds the drive's image: the path itself, or the disk of
// "disk.img#2" where no file has that whole name, as the opening reads it.
std::string ImageFileOf(const std::string& absolute) {
  struct stat st {};
  if (stat(absolute.c_str(), &st) == 0) return absolute;
  std::string disk = WithoutPartition(absolute);
  return disk.empty() ? absolute : disk;
}

// Whether each file is as it was noted: the same one, unchanged.
bool Unchanged(const std::vector<FileFacts>& files) {
  for (const FileFacts& file : files) {
    if (FactsOf(file.path) != file) return false;
  }
  return true;
}

// Whether the file's last change is older than the moment now: one at or
// after it may be followed by another within the same tick of the clock
// the file system stamps with, which leaves its times as they were.
bool ChangedBefore(const FileFacts& file, const timespec& now) {
  return file.changed_seconds < now.tv_sec ||
         (file.changed_seconds == now.tv_sec && file.changed_nanoseconds < now.tv_nsec);
}

// Notes the files opened on this thread while it lives.
class NotingOpens {
 public:
  explicit NotingOpens(std::vector<FileFacts>& notes) { NoteOpenedFiles(&notes); }
  ~NotingOpens() { NoteOpenedFiles(nullptr); }
  NotingOpens(const NotingOpens&) = delete;
  NotingOpens& operator=(const NotingOpens&) = delete;
};

// What the work ahead found: the files it read, the drive, and what was
// read of it.
struct AheadRead {
  // The image as it was before it was opened, then every file the
  // opening and the reads opened (the image, a container's parents and
  // extents), as each was when opened.
  std::vector<FileFacts> files;
  bool settled = false;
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
  ReadImage(std::unique_ptr<Volume> volume, AheadRead& read)
      : volume_(std::move(volume)),
        files_(std::move(read.files)),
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
  bool Unchanged() const { return host::Unchanged(files_); }

  std::unique_ptr<Volume> volume_;
  std::vector<FileFacts> files_;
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
    if (!drive || !read_.settled || !Unchanged(read_.files)) return std::nullopt;
    if (!drive->failing && drive->volume) {
      drive->volume = std::make_unique<ReadImage>(std::move(drive->volume), read_);
    }
    return drive;
  }

 private:
  void ReadAhead() {
    // The clock the file system stamps its times with, read before any
    // file is looked at: a file changed at or after it is read when asked.
    timespec now {};
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return;
    FileFacts image = FactsOf(ImageFileOf(AbsolutePath(path_, working_directory_)));
    struct stat st {};
    if (!image.exists || stat(image.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !ChangedBefore(image, now)) {
      return;
    }
    read_.files.push_back(image);
    {
      NotingOpens noting(read_.files);
      read_.drive = OpenDrive(path_, working_directory_);
      if (!read_.drive->failing && read_.drive->volume) {
        // In the survey's order: the free count, then the root.
        Volume& volume = *read_.drive->volume;
        read_.counted = volume.DiskFree(read_.free);
        read_.free_read = true;
        read_.listed = volume.ReadDirectory(DirPath(), read_.root);
        read_.root_read = true;
      }
    }
    read_.settled = true;
    for (const FileFacts& file : read_.files) read_.settled = read_.settled && ChangedBefore(file, now);
  }

  std::string path_;
  std::string working_directory_;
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
