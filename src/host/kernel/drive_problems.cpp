// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/drive_problems.h"

#include <algorithm>
#include <cerrno>

namespace host {

namespace {

// The cause a fault stands for, where nothing more was learnt.
DriveProblem ProblemOfFault(pc::CriticalCode fault) {
  // EACCES and ENOENT give these two faults the same problems that a failed stat or open gives in
  // OpenDrive.
  switch (fault) {
    case pc::CriticalCode::kUnknownMedia:
      return {DriveProblemKind::kFileSystemDamaged, {}};
    case pc::CriticalCode::kSharingViolation:
      return DriveProblem::FromErrno(EACCES);
    case pc::CriticalCode::kNotReady:
      return DriveProblem::FromErrno(ENOENT);
    default:
      return {DriveProblemKind::kReadFailed, {}};
  }
}

}  // namespace

void DriveProblems::Tell(char letter, const std::string& path, const DriveProblem& problem) {
  if (problem.empty()) return;
  // Marked even when the line turns out to be a duplicate, since this is what silences TellFault;
  // an empty problem leaves the letter unmarked, so a later fault can still be told.
  if (letters_.find(letter) == std::string::npos) letters_ += letter;
  std::string line = DriveProblemLine(letter, path, problem);
  if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
}

void DriveProblems::TellFault(char letter, const std::string& path, pc::CriticalCode fault) {
  // Tell marks the letter in turn, so of several faults on one drive the first is told.
  if (path.empty() || letters_.find(letter) != std::string::npos) return;
  Tell(letter, path, ProblemOfFault(fault));
}

}  // namespace host
