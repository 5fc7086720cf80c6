// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/drive_settings.h"

#include <string_view>

namespace host {
namespace {

constexpr std::string_view kDrivePrefix = "VOLQUILL_DRIVE_";
constexpr std::string_view kDiskPrefix = "VOLQUILL_DISK_";

// The one character after prefix, when "=" follows it: 0 if none.
char KeyAfter(std::string_view entry, std::string_view prefix) {
  // The 2 is the key and the "=", so both reads below stay in range; "VOLQUILL_DRIVE_A=" just
  // fits, with an empty value.
  if (entry.size() < prefix.size() + 2 || entry.substr(0, prefix.size()) != prefix) return 0;
  if (entry[prefix.size() + 1] != '=') return 0;
  return entry[prefix.size()];
}

// A key in neither range is dropped, and a repeated key takes the later value. Disks are keyed by
// number, so '3' is stored under 3.
void Keep(DriveSettings& settings, char key, std::string value) {
  if (key >= 'A' && key <= 'Z') settings.letters[key] = std::move(value);
  if (key >= '0' && key <= '9') settings.disks[key - '0'] = std::move(value);
}

}  // namespace

DriveSettings DriveSettingsFromEnvironment(char** environment) {
  DriveSettings settings;
  for (char** entry = environment; entry && *entry; ++entry) {
    std::string_view text = *entry;
    // KeyAfter's 0 lies outside both ranges, so an entry that matches neither prefix, or has a
    // lower-case letter, is passed over.
    if (char letter = KeyAfter(text, kDrivePrefix); letter >= 'A' && letter <= 'Z') {
      // An empty value is kept too: "VOLQUILL_DRIVE_C=" stores an empty path under 'C', which
      // stops MakeDriveTable from putting the host's root there.
      Keep(settings, letter, std::string(text.substr(kDrivePrefix.size() + 2)));
    } else if (char digit = KeyAfter(text, kDiskPrefix); digit >= '0' && digit <= '9') {
      Keep(settings, digit, std::string(text.substr(kDiskPrefix.size() + 2)));
    }
  }
  return settings;
}

DriveSettings DriveSettingsFromKeys(const std::map<char, std::string>& keyed) {
  DriveSettings settings;
  for (const auto& [key, path] : keyed) Keep(settings, key, path);
  return settings;
}

}  // namespace host
