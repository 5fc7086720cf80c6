// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The program's own messages on standard error, in the form GNU programs
// use ("volquill: ..."), so that a script or its user sees why a run
// failed even when the tale's text went to a file or a pipe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class Diagnostic {
  kUnrecognizedOption,  // detail: the option as given
  kWriteError,          // detail: the system's text for the error
  kErrorStop,           // detail: the error line the tale ended with
  kInsufficientMemory,  // no detail: DOS's own words for memory that ran out
  kUnprintableError,    // no detail: a failure without a DOS name
  kDriveProblem,        // detail: a drive's problem line (host/volumes/drive_problem)
};

// The message's lines, each ending in "\n", with detail in its place.
std::string DiagnosticText(Diagnostic which, std::string_view detail);

// Each of the lines that name drives' problems, as "volquill: LINE", to fd.
void WriteDriveProblems(int fd, const std::vector<std::string>& lines);

// A message without detail written to fd, with the system calls alone (no
// memory): for the end where memory may have run out.
void WriteDiagnostic(int fd, Diagnostic which);

}  // namespace host
