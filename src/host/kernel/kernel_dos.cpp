// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The terminal build's DOS: the drive settings of the environment and the
// kernel made from them.
#include "host/kernel/kernel_dos.h"

#include <cstring>

#include "host/kernel/dos_kernel.h"

namespace host {

std::map<char, std::string> DriveSettingsFromEnvironment(char** environment) {
  std::map<char, std::string> settings;
  static const char kPrefix[] = "VOLQUILL_DRIVE_";
  for (char** entry = environment; entry && *entry; ++entry) {
    const char* text = *entry;
    if (std::strncmp(text, kPrefix, sizeof kPrefix - 1) != 0) continue;
    char letter = text[sizeof kPrefix - 1];
    if (letter >= 'A' && letter <= 'Z' && text[sizeof kPrefix] == '=') {
      settings[letter] = text + sizeof kPrefix + 1;
    }
  }
  // Whole disks, VOLQUILL_DISK_0 to VOLQUILL_DISK_9, under their digit.
  static const char kDiskPrefix[] = "VOLQUILL_DISK_";
  for (char** entry = environment; entry && *entry; ++entry) {
    const char* text = *entry;
    if (std::strncmp(text, kDiskPrefix, sizeof kDiskPrefix - 1) != 0) continue;
    char digit = text[sizeof kDiskPrefix - 1];
    if (digit >= '0' && digit <= '9' && text[sizeof kDiskPrefix] == '=') {
      settings[digit] = text + sizeof kDiskPrefix + 1;
    }
  }
  return settings;
}

std::unique_ptr<KernelDos> MakeKernelDos(const std::map<char, std::string>& settings,
                                     const std::string& working_directory) {
  return std::make_unique<DosKernel>(MakeDriveVolumes(settings, working_directory),
                                     working_directory);
}

}  // namespace host
