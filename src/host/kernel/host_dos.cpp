// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The terminal build's DOS: the kernel made from the drive settings.
#include "host/kernel/host_dos.h"

#include "host/kernel/dos_kernel.h"

namespace host {

std::unique_ptr<HostDos> MakeHostDos(const DriveSettings& settings, const std::string& working_directory) {
  return std::make_unique<DosKernel>(MakeDriveTable(settings, working_directory), working_directory);
}

std::unique_ptr<HostDos> MakeHostDos(DriveTable table, const std::string& working_directory) {
  return std::make_unique<DosKernel>(std::move(table), working_directory);
}

std::unique_ptr<HostDos> MakeHostDos(const std::map<char, std::string>& settings,
                                         const std::string& working_directory) {
  return MakeHostDos(DriveSettingsFromKeys(settings), working_directory);
}

}  // namespace host
