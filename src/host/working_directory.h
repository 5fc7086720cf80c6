// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The process's working directory as an absolute host path, however long:
// one deeper than PATH_MAX still finds the drive whose root holds it.
#pragma once

#include <string>

namespace host {

// "/" when the system cannot say (the directory was removed, say).
std::string WorkingDirectory();

}  // namespace host
