// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The program's own messages on standard error, in the form GNU programs
// use ("volquill: ..."), so that a script or its user sees why a run
// failed even when the tale's text went to a file or a pipe.
#pragma once

#include <string>
#include <string_view>

namespace host {

enum class Diagnostic {
  kUnrecognizedOption,  // detail: the option as given
  kWriteError,          // detail: the system's text for the error
  kErrorStop,           // detail: the error line the tale ended with
};

// The message's lines, each ending in "\n", with detail in its place.
std::string DiagnosticText(Diagnostic which, std::string_view detail);

}  // namespace host
