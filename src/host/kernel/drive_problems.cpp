// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/drive_problems.h"

#include <algorithm>

namespace host {

void DriveProblems::Tell(char letter, const std::string& path, const DriveProblem& problem) {
  if (problem.empty()) return;
  std::string line = DriveProblemLine(letter, path, problem);
  if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
}

}  // namespace host
