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
#include "pc/dos.h"

namespace host {

class DriveProblems {
 public:
  // Kept once: a drive asked again tells its problem only the first time.
  void Tell(char letter, const std::string& path, const DriveProblem& problem);
  // A fault the drive's volume met where opening it met nothing to say:
  // told in the words of its kind, unless a line for the letter was told.
  void TellFault(char letter, const std::string& path, pc::CriticalCode fault);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::string letters_;  // those a line was told for
};

}  // namespace host
