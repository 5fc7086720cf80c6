// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/drive_table.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/volumes/fat_volume.h"
#include "host/volumes/folder_volume.h"

namespace host {
namespace {

constexpr uint8_t kDriveC = 2;
constexpr char kHostRoot[] = "/";

// The canonical form of a host path for comparing roots, or the path
// itself when it cannot be had.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

std::vector<std::string> SplitHostPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::unique_ptr<Volume> VolumeForPath(const std::string& path, const std::string& working_directory) {
  if (path.empty()) return nullptr;
  std::string absolute = path;
  if (absolute.front() != '/') {
    absolute = working_directory;
    if (absolute.empty() || absolute.back() != '/') absolute += '/';
    absolute += path;
  }
  struct stat st {};
  if (stat(absolute.c_str(), &st) != 0) {
    return std::make_unique<FailingVolume>(FaultFromErrno(errno));
  }
  if (S_ISDIR(st.st_mode)) return std::make_unique<FolderVolume>(absolute);
  if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return std::make_unique<FatVolume>(absolute);
  // A FIFO or a character device holds no FAT volume (and a FIFO would not
  // even open without a writer).
  return std::make_unique<FailingVolume>(pc::CriticalCode::kUnknownMedia);
}

DriveVolumes MakeDriveVolumes(const std::map<char, std::string>& settings,
                              const std::string& working_directory) {
  DriveVolumes volumes;
  if (settings.find('C') == settings.end()) {
    volumes[kDriveC] = std::make_unique<FolderVolume>(kHostRoot);
  }
  for (const auto& [letter, path] : settings) {
    if (letter < 'A' || letter > 'Z') continue;
    volumes[static_cast<size_t>(letter - 'A')] = VolumeForPath(path, working_directory);
  }
  return volumes;
}

StartPlace ChooseStartPlace(const DriveVolumes& volumes, const std::string& working_directory) {
  StartPlace place;
  std::vector<std::string> here = SplitHostPath(Canonical(working_directory));
  int best = -1;
  size_t best_depth = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!volumes[drive]) continue;
    std::string root = volumes[drive]->HostRoot();
    if (root.empty()) continue;
    std::vector<std::string> parts = SplitHostPath(Canonical(root));
    if (parts.size() > here.size() || (best >= 0 && parts.size() <= best_depth)) continue;
    if (!std::equal(parts.begin(), parts.end(), here.begin())) continue;
    best = drive;
    best_depth = parts.size();
  }
  if (best >= 0) {
    place.drive = static_cast<uint8_t>(best);
    place.host_components.assign(here.begin() + static_cast<long>(best_depth), here.end());
    return place;
  }
  // No host directory holds it: C: if there is one, else the first drive.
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
