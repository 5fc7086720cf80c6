// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// --drives in the Windows program: a line for each letter that has a drive,
// as the terminal home lists them ("A: floppy.img: image, 1,457,664 bytes",
// "C: C:\: folder, 254,721,126,400 bytes", "Q: nosuch.img: File not
// found"), a drive that cannot be read with the reason it met.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/kernel/drive_table.h"

namespace windows {

// settings: VOLQUILL_DRIVE_<L> as written; problems: MakeDrives' lines.
std::string DriveListText(host::DriveVolumes& volumes, const std::map<char, std::string>& settings,
                          const std::vector<std::string>& problems);

}  // namespace windows
