// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// volquill in the Windows console: the options, answered before the console
// is touched, then the tale over Windows' own drives.
#include <windows.h>

#include "host/diagnostics.h"
#include "host/usage.h"
#include "windows/process_arguments.h"
#include "windows/standard_handles.h"
#include "windows/windows_help.h"

namespace {

int Answer(const host::CommandLine& line) {
  switch (line.request) {
    case host::Request::kHelp:
      return windows::WriteToStdout(windows::HelpText()) ? 0 : 1;
    case host::Request::kVersion:
      return windows::WriteToStdout(host::VersionText()) ? 0 : 1;
    default:
      windows::WriteToStderr(
          host::DiagnosticText(host::Diagnostic::kUnrecognizedOption, line.unrecognized));
      return 2;
  }
}

}  // namespace

int main() {
  // A drive that has no medium is "not ready" to the program, never a box
  // that asks the user to insert a disk.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  windows::ProcessArguments arguments;
  const host::CommandLine line = host::ReadCommandLine(arguments.argc(), arguments.argv());
  if (line.request != host::Request::kTale) return Answer(line);
  windows::WriteToStderr("volquill: the tale is not told in this build yet\n");
  return 1;
}
