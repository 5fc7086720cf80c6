// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What opening a disk container came to: the disk's bytes as a source, or
// the drive's fault with a line for the user saying why (a format the build
// left out, an archive without a disk image, a damaged container).
#pragma once

#include <memory>
#include <string>

#include "host/volumes/byte_source.h"

namespace host {

struct OpenedDisk {
  std::unique_ptr<ByteSource> source;
  Status status;
  std::string problem;

  static OpenedDisk Of(std::unique_ptr<ByteSource> source) { return {std::move(source), {}, {}}; }
  static OpenedDisk Failed(pc::CriticalCode code, std::string problem) {
    return {nullptr, Status::Fault(code), std::move(problem)};
  }
  // A container its reader cannot make sense of.
  static OpenedDisk Damaged(const char* format) {
    return Failed(pc::CriticalCode::kUnknownMedia,
                  std::string("the ") + format + " image is damaged or incomplete");
  }
  // A format this build has no reader for.
  static OpenedDisk LeftOut(const char* format) {
    return Failed(pc::CriticalCode::kUnknownMedia,
                  std::string("the program was built without ") + format + " support");
  }
};

}  // namespace host
