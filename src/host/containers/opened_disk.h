// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What opening a disk container came to: the disk's bytes as a source, or
// the drive's fault with a line for the user saying why (a format the build
// left out, an archive without a disk image, a damaged container).
#pragma once

#include <memory>
#include <string>

#include "host/volumes/byte_source.h"
#include "host/volumes/drive_problem.h"

namespace host {

struct OpenedDisk {
  std::unique_ptr<ByteSource> source;
  Status status;
  DriveProblem problem;  // empty when there is a source, or the reader gave no reason

  static OpenedDisk Of(std::unique_ptr<ByteSource> source) { return {std::move(source), {}, {}}; }
  static OpenedDisk Failed(pc::CriticalCode code, DriveProblem problem) {
    return {nullptr, Status::Fault(code), std::move(problem)};
  }
  // A reader's own words.
  static OpenedDisk Failed(pc::CriticalCode code, std::string said) {
    return Failed(code, DriveProblem{DriveProblemKind::kReaderSaid, std::move(said), {}});
  }
  // A container its reader cannot make sense of.
  static OpenedDisk Damaged(const char* format) {
    return Failed(pc::CriticalCode::kUnknownMedia, DriveProblem{DriveProblemKind::kContainerDamaged, format, {}});
  }
  // A format this build has no reader for.
  static OpenedDisk LeftOut(const char* format) {
    return Failed(pc::CriticalCode::kUnknownMedia, DriveProblem{DriveProblemKind::kBuiltWithout, format, {}});
  }
  // A cause about another file than the container's own (a backing file, a
  // parent, an extent); subject names it.
  static OpenedDisk About(std::string subject, DriveProblem problem) {
    problem.subject = std::move(subject);
    return Failed(pc::CriticalCode::kUnknownMedia, std::move(problem));
  }
};

}  // namespace host
