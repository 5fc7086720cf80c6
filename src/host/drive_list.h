// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What --drives prints: every mapped letter, what it is (a folder; an
// image, its container and file system; a partition of a disk), its size
// as the tale would tell it, and any problem, so that a user sees why a
// drive will not open before the tale is told over it.
#pragma once

#include <string>

#include "host/kernel/drive_table.h"

namespace host {

// One line a letter, A: to Z:, of the letters the table maps. Every drive
// is opened (read-only) to be described.
std::string DriveListText(const DriveTable& table, const std::string& working_directory);

}  // namespace host
