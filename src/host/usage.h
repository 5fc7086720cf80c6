// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The texts of --help and --version, and the test whether the command line
// asks for one of them.
#pragma once

#include <string_view>

namespace host {

enum class UsageRequest { kNone, kHelp, kVersion };

// Only a command line that is exactly one of the two words asks; anything
// else is the drive argument, as DOS read it.
UsageRequest UsageRequested(int argc, char** argv);

std::string_view HelpText();
std::string_view VersionText();

}  // namespace host
