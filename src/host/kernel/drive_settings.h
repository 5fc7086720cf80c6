// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the user maps, read from the environment in one walk: each drive
// letter's path (VOLQUILL_DRIVE_<LETTER>) and each whole disk's
// (VOLQUILL_DISK_<DIGIT>), in maps of their own, as a letter and a disk's
// number are different things.
#pragma once

#include <map>
#include <string>

namespace host {

struct DriveSettings {
  std::map<char, std::string> letters;  // 'A' to 'Z'; an empty path unmaps the letter
  std::map<int, std::string> disks;     // 0 to 9, in the order they get letters
};

// The settings of an environment block, as environ holds it.
DriveSettings DriveSettingsFromEnvironment(char** environment);

// The short form tests and fuzzers write: a letter or a disk's digit as
// the key ({{'A', floppy}, {'0', disk}}).
DriveSettings DriveSettingsFromKeys(const std::map<char, std::string>& keyed);

}  // namespace host
