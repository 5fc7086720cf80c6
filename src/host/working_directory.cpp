// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/working_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace host {

std::string WorkingDirectory() {
  // Without a buffer of its own the C library makes one as long as the
  // path needs, past PATH_MAX too.
  std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), &std::free);
  if (!path || path.get()[0] != '/') return "/";
  return path.get();
}

}  // namespace host
