// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// How the host's choices read the environment: through a function rather
// than getenv() itself, so that tests can hand them any environment.
#pragma once

#include <functional>

namespace host {

// The variable's value, or nullptr when it is not set (getenv's contract).
using EnvironmentLookup = std::function<const char*(const char*)>;

}  // namespace host
