// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A mapped letter's drive, opened at its first use as DOS reads a drive's
// medium only when it is asked for: an image on a letter the tale never
// asks for is never opened, so a broken or hostile one there cannot delay
// or stop the tale. Its problem, if opening meets one, is told once, and
// the drive is opened again at a later use once its file has changed.
// Its first opening may have been made ahead (the image the tale will
// survey, host/kernel/image_ahead), and stands for opening it then where
// the file is still the one it opened.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/kernel/drive_opening.h"
#include "host/kernel/drive_problems.h"
#include "host/volumes/image_open.h"
#include "host/volumes/volume.h"

namespace host {

class DeferredVolume final : public Volume {
 public:
  // path as the setting gives it; problems may be nullptr (nobody to tell).
  DeferredVolume(char letter, std::string path, std::string working_directory,
                 std::shared_ptr<DriveProblems> problems);

  // A folder's root is known from the path alone, without opening it: the
  // kernel looks for the working directory among the roots at its start.
  std::string HostRoot() const override { return host_root_; }
  std::string DirectoryKey(const DirPath& path) const override { return Opened().DirectoryKey(path); }
  Status ReadDirectory(const DirPath& path, Listing& listing) override {
    return Opened().ReadDirectory(path, listing);
  }
  Status DiskFree(pc::DiskFree& free) override { return Opened().DiskFree(free); }
  Status CheckEnter(const DirPath& path) override { return Opened().CheckEnter(path); }
  Status DosNameOf(const DirPath& path, const std::string& host_name, std::string& dos_name) override {
    return Opened().DosNameOf(path, host_name, dos_name);
  }

  bool opened() const { return volume_ != nullptr; }
  // Whether the drive in use is the one opened ahead.
  bool opened_ahead() const { return opened_ahead_; }
  const std::string& path() const { return path_; }
  const std::string& working_directory() const { return working_directory_; }

  // The drive opened ahead, asked for at the first use: nothing where it
  // cannot stand for an opening then, and the drive is opened as always.
  using OpeningAhead = std::function<std::optional<OpenedDrive>()>;
  void OpenAhead(OpeningAhead ahead) { ahead_ = std::move(ahead); }

 private:
  Volume& Opened() const;
  OpenedDrive Open() const;

  char letter_;
  std::string path_;
  std::string working_directory_;
  std::shared_ptr<DriveProblems> problems_;
  std::string host_root_;
  // Made by the first call, const ones included.
  mutable std::unique_ptr<Volume> volume_;
  mutable bool failed_ = false;
  // The file as it was when opening it failed.
  mutable FileFacts failed_file_;
  mutable OpeningAhead ahead_;
  mutable bool opened_ahead_ = false;
};

}  // namespace host
