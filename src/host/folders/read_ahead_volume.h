// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The host folder the tale will survey, read ahead: its root listed and
// examined on threads of its own from the moment the drive is known, while
// the opening and title screens wait, so that the survey after the title's
// pause finds the work done. The tale makes the same DOS calls in the same
// order: every call first waits for the work ahead (the drive is never used
// by two threads at once), and the first root listing asked for is the one
// made ahead, unless the folder has changed since (entries made, removed or
// renamed; the folder itself replaced or gone, or changed within the
// clock's tick the work began in), when it is listed again. An
// image is not read here: the kernel reads a mapped image ahead itself
// (host/kernel/image_ahead), as its opening decides what the drive is.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "host/volumes/shared_work.h"
#include "host/volumes/volume.h"

namespace host {

class ReadAheadVolume final : public Volume {
 public:
  // volume: a host folder's (HostRoot() not empty). Begins at once.
  explicit ReadAheadVolume(std::unique_ptr<Volume> volume);
  ~ReadAheadVolume() override = default;

  // Known without waiting: the kernel looks for the working directory
  // among the roots.
  std::string HostRoot() const override { return host_root_; }
  std::string DirectoryKey(const DirPath& path) const override {
    return Ready().DirectoryKey(path);
  }
  Status ReadDirectory(const DirPath& path, Listing& listing) override;
  Status DiskFree(pc::DiskFree& free) override { return Ready().DiskFree(free); }
  Status CheckEnter(const DirPath& path) override { return Ready().CheckEnter(path); }
  Status DosNameOf(const DirPath& path, const std::string& host_name, std::string& dos_name) override {
    return Ready().DosNameOf(path, host_name, dos_name);
  }

 private:
  void ReadAhead();
  // The volume once the work ahead is done.
  Volume& Ready() const;
  // Whether the root is the folder it was when it was read, with the same
  // entries: the same file, not changed since.
  bool RootUnchanged() const;

  std::unique_ptr<Volume> volume_;
  std::string host_root_;
  // The root as the work ahead found it before it listed it.
  struct stat root_before_ {};
  bool root_seen_ = false;
  // What the work ahead listed, handed out once, to the first call for it.
  Status listed_;
  Listing root_;
  bool read_ = false;
  bool root_taken_ = false;
  // Last, so that it is joined before the rest goes.
  mutable WorkAhead ahead_;
};

// The volume the kernel uses for the drive the tale will survey: a host
// folder's read ahead, any other as it is.
std::unique_ptr<Volume> ReadFolderAhead(std::unique_ptr<Volume> volume);

}  // namespace host
