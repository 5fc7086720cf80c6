// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Where the Windows program's kernel starts, the sibling of the terminal
// home's choice: the drive whose folder holds the working directory most
// closely (a drive's root, or a folder a setting maps), in the folder the
// working directory is; else C:, or the first drive there is. Windows
// names folders without regard to case.
#include <algorithm>
#include <cctype>

#include "host/kernel/drive_table.h"

namespace host {
namespace {

constexpr uint8_t kDriveC = 2;

std::vector<std::string> SplitWindowsPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

StartPlace ChooseStartPlace(const DriveVolumes& volumes, const std::string& working_directory) {
  StartPlace place;
  const std::vector<std::string> here = SplitWindowsPath(working_directory);
  int best = -1;
  size_t best_depth = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!volumes[drive]) continue;
    const std::string root = volumes[drive]->HostRoot();
    if (root.empty()) continue;
    const std::vector<std::string> parts = SplitWindowsPath(root);
    if (parts.size() > here.size() || (best >= 0 && parts.size() <= best_depth)) continue;
    if (!std::equal(parts.begin(), parts.end(), here.begin(), SameName)) continue;
    best = drive;
    best_depth = parts.size();
  }
  if (best >= 0) {
    place.drive = static_cast<uint8_t>(best);
    place.host_components.assign(here.begin() + static_cast<long>(best_depth), here.end());
    return place;
  }
  if (!volumes[kDriveC]) {
    for (int drive = 0; drive < kDriveCount; ++drive) {
      if (volumes[drive]) {
        place.drive = static_cast<uint8_t>(drive);
        break;
      }
    }
  }
  return place;
}

}  // namespace host
