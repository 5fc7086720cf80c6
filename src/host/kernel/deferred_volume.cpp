// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/deferred_volume.h"

#include <sys/stat.h>

namespace host {

DeferredVolume::DeferredVolume(char letter, std::string path, std::string working_directory,
                               std::shared_ptr<DriveProblems> problems)
    : letter_(letter),
      path_(std::move(path)),
      working_directory_(std::move(working_directory)),
      problems_(std::move(problems)) {
  // stat only: it opens nothing, so a FIFO or a device is not touched.
  std::string absolute = AbsolutePath(path_, working_directory_);
  struct stat st {};
  if (stat(absolute.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) host_root_ = absolute;
}

namespace {

// Whether the file is still the one whose opening failed: the same file
// (device, inode), size and last write. Its other changes (a chmod) leave
// the bytes as they were, so the drive would fail again as slowly.
bool SameAsFailed(const FileFacts& now, const FileFacts& failed) {
  return now.exists == failed.exists && now.device == failed.device && now.inode == failed.inode &&
         now.size == failed.size && now.modified_seconds == failed.modified_seconds &&
         now.modified_nanoseconds == failed.modified_nanoseconds;
}

}  // namespace

OpenedDrive DeferredVolume::Open() const {
  opened_ahead_ = false;
  if (ahead_) {
    // Asked once: a later opening (the file changed after a failure) is
    // made then.
    OpeningAhead ahead = std::move(ahead_);
    ahead_ = nullptr;
    std::optional<OpenedDrive> drive = ahead();
    if (drive) {
      opened_ahead_ = true;
      return std::move(*drive);
    }
  }
  return OpenDrive(path_, working_directory_);
}

Volume& DeferredVolume::Opened() const {
  if (volume_ && !failed_) return *volume_;
  // A drive that could not be opened is tried again at its next use, as
  // DOS reads a floppy put in after the drive said it was not ready; but
  // only once the file has changed (or come), as reading an unchanged
  // damaged image again would come to the same end, as slowly.
  FileFacts file = FactsOf(AbsolutePath(path_, working_directory_));
  if (volume_ && SameAsFailed(file, failed_file_)) return *volume_;
  OpenedDrive drive = Open();
  if (problems_) problems_->Tell(letter_, path_, drive.problem);
  volume_ = std::move(drive.volume);
  failed_ = drive.failing;
  failed_file_ = file;
  return *volume_;
}

}  // namespace host
