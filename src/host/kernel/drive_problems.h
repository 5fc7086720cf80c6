// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive problems a run has met, kept as their lines until the end:
// said at once they would be drawn over by the tale's screen; the program
// tells them on standard error once the terminal is restored, under the
// error stop's own line.
#pragma once

#include <string>
#include <vector>

#include "host/volumes/drive_problem.h"

namespace host {

class DriveProblems {
 public:
  // Kept once: a drive asked again tells its problem only the first time.
  void Tell(char letter, const std::string& path, const DriveProblem& problem);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace host
