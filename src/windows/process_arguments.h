// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The process's command line as the terminal build's readers take it: an
// argument vector in UTF-8, split by Windows' own rules (CommandLineToArgvW),
// whatever the console's code page.
#pragma once

#include <string>
#include <vector>

namespace windows {

class ProcessArguments {
 public:
  ProcessArguments();

  int argc() const { return static_cast<int>(pointers_.size()) - 1; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;  // into words_, then nullptr
};

}  // namespace windows
