// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The last line of redirected text that was not empty: the error stop's
// own line, which a process says again on standard error when the tale
// ends on an error and its text went to a file or a pipe. Every home's
// process keeps it the same way.
#pragma once

#include <string>
#include <string_view>

namespace host {

class LastLine {
 public:
  void Keep(std::string_view text) {
    for (char c : text) {
      if (c != '\n') {
        line_ += c;
        continue;
      }
      if (!line_.empty()) last_ = std::move(line_);
      line_.clear();
    }
  }

  const std::string& last() const { return last_; }

 private:
  std::string line_;  // since the last line end
  std::string last_;  // the last one that was not empty
};

}  // namespace host
