// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A DOS path taken apart: an optional drive letter, whether it starts at
// the root, and its components ("\" and "/" both separate, as DOS allows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct DosPath {
  std::optional<uint8_t> drive;  // 0 = A:
  bool bad_drive = false;        // a colon after something that is no letter
  bool absolute = false;
  std::vector<std::string> components;  // empty ones dropped
  bool trailing_separator = false;
};

DosPath ParseDosPath(std::string_view text);

// Splits a path to an entry into its directory part and the entry's name
// ("" when the path ends at a separator or names no component).
struct EntryPath {
  DosPath directory;
  std::string name;
};
EntryPath SplitEntryPath(std::string_view text);

}  // namespace host
