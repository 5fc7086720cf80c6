// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The emulated DOS kernel of the terminal build: drives A: to Z: over host
// directories and FAT disk images, as the environment maps them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "pc/dos.h"

namespace host {

// A DOS kernel that the host owns (pc::Dos itself is never deleted through).
class KernelDos : public pc::Dos {
 public:
  virtual ~KernelDos() = default;
};

// The VOLQUILL_DRIVE_<LETTER> settings of an environment block (as environ
// holds it): upper-case letter to the value, an empty value included; and
// the VOLQUILL_DISK_<DIGIT> settings, under the digit.
std::map<char, std::string> DriveSettingsFromEnvironment(char** environment);

// The kernel for those settings. C: is "/" unless a setting says otherwise;
// the current drive and directory come from the working directory (an
// absolute host path).
std::unique_ptr<KernelDos> MakeKernelDos(const std::map<char, std::string>& settings,
                                     const std::string& working_directory);

}  // namespace host
