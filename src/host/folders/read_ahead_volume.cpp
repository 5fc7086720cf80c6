// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/folders/read_ahead_volume.h"

#include <time.h>

#include <utility>

namespace host {

ReadAheadVolume::ReadAheadVolume(std::unique_ptr<Volume> volume)
    : volume_(std::move(volume)), host_root_(volume_->HostRoot()) {
  ahead_.Start([this] { ReadAhead(); });
}

namespace {

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

void ReadAheadVolume::ReadAhead() {
  // Looked at before the listing: a change while it is made is a change.
  // The clock the file system stamps its times with is read first: a
  // folder changed at or after it may change again within the same tick
  // and keep its times, so it is listed again when asked.
  timespec now {};
  bool clock = clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0;
  root_seen_ = stat(host_root_.c_str(), &root_before_) == 0 && clock && Earlier(root_before_.st_ctim, now);
  listed_ = volume_->ReadDirectory(DirPath(), root_);
  read_ = true;
}

Volume& ReadAheadVolume::Ready() const {
  ahead_.Join();
  return *volume_;
}

bool ReadAheadVolume::RootUnchanged() const {
  struct stat now {};
  if (!root_seen_ || stat(host_root_.c_str(), &now) != 0) return false;
  const struct stat& then = root_before_;
  return now.st_dev == then.st_dev && now.st_ino == then.st_ino &&
         now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec &&
         now.st_ctim.tv_sec == then.st_ctim.tv_sec && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
}

Status ReadAheadVolume::ReadDirectory(const DirPath& path, Listing& listing) {
  Volume& volume = Ready();
  if (!path.empty() || root_taken_) return volume.ReadDirectory(path, listing);
  root_taken_ = true;
  Listing ahead = std::move(root_);
  root_ = Listing();
  // Not read to the end (it ran out of memory, which went to the caller
  // that waited), or read before a change: read now, the listing made
  // ahead let go first, so that a large folder is never held twice.
  if (!read_ || !RootUnchanged()) {
    ahead = Listing();
    return volume.ReadDirectory(path, listing);
  }
  if (listed_.ok()) listing = std::move(ahead);
  return listed_;
}

std::unique_ptr<Volume> ReadFolderAhead(std::unique_ptr<Volume> volume) {
  // Not a folder: an image is the kernel's to read ahead.
  if (!volume || volume->HostRoot().empty()) return volume;
  return std::make_unique<ReadAheadVolume>(std::move(volume));
}

}  // namespace host
