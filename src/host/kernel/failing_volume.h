// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A drive that fails every access with one fault (no medium, say): what a
// mapped path that cannot be read stands for, so that the tale stops with
// DOS's own error for it at its first access.
#pragma once

#include "host/volumes/volume.h"

namespace host {

class FailingVolume final : public Volume {
 public:
  explicit FailingVolume(pc::CriticalCode code) : code_(code) {}

  std::string DirectoryKey(const DirPath&) const override { return {}; }
  Status ReadDirectory(const DirPath&, Listing&) override { return Status::Fault(code_); }
  Status DiskFree(pc::DiskFree&) override { return Status::Fault(code_); }
  Status CheckEnter(const DirPath&) override { return Status::Fault(code_); }

 private:
  pc::CriticalCode code_;
};

}  // namespace host
