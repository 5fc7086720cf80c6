// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/dos_path.h"

namespace host {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

DosPath ParseDosPath(std::string_view text) {
  DosPath path;
  if (text.size() >= 2 && text[1] == ':') {
    if (IsLetter(text[0])) {
      path.drive = static_cast<uint8_t>((text[0] & 0x1F) - 1);
    } else {
      path.bad_drive = true;
    }
    text.remove_prefix(2);
  }
  path.absolute = !text.empty() && IsSeparator(text.front());
  path.trailing_separator = !text.empty() && IsSeparator(text.back());
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end > start) path.components.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

EntryPath SplitEntryPath(std::string_view text) {
  EntryPath split{ParseDosPath(text), {}};
  if (!split.directory.trailing_separator && !split.directory.components.empty()) {
    split.name = std::move(split.directory.components.back());
    split.directory.components.pop_back();
  }
  return split;
}

}  // namespace host
