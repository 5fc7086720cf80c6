// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/drives/drive_list.h"

#include <cstdint>

#include "host/thousands.h"

namespace windows {
namespace {

// The problem line MakeDrives made for the letter, less its "drive X: ".
std::string ProblemOf(char letter, const std::vector<std::string>& problems) {
  const std::string prefix = std::string("drive ") + letter + ": ";
  for (const std::string& line : problems) {
    // Searching backwards from position 0 can match only at the very start, so the same letters
    // later in a line don't count. The first line for the letter wins, and an empty result means
    // the drive met no problem.
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return {};
}

}  // namespace

std::string DriveListText(host::DriveVolumes& volumes, const std::map<char, std::string>& settings,
                          const std::vector<std::string>& problems) {
  std::string text;
  for (int drive = 0; drive < host::kDriveCount; ++drive) {
    if (!volumes[drive]) continue;
    const char letter = static_cast<char>('A' + drive);
    host::Volume& volume = *volumes[drive];
    auto setting = settings.find(letter);
    const std::string name = setting != settings.end() ? setting->second : volume.HostRoot();
    text += std::string(1, letter) + ": ";
    // A drive with a problem still has a volume here, so its reason takes the place of the size
    // and DiskFree isn't asked.
    if (std::string problem = ProblemOf(letter, problems); !problem.empty()) {
      text += problem + "\n";
      continue;
    }
    pc::DiskFree free;
    host::Status status = volume.DiskFree(free);
    text += name + ": " + (volume.HostRoot().empty() ? "image" : "folder");
    if (status.ok()) {
      // This is the size of the whole volume, not what is free on it: 2,847 clusters of one
      // 512-byte sector give 1,457,664 bytes.
      const uint64_t bytes =
          free.total_clusters * free.sectors_per_cluster * free.bytes_per_sector;
      text += ", " + host::WithThousands(bytes) + " bytes";
    } else {
      text += ", not ready";
    }
    text += "\n";
  }
  return text;
}

}  // namespace windows
