// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The emulated DOS kernel of the terminal build: drives A: to Z: over host
// directories and FAT disk images, as the environment maps them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel/drive_settings.h"
#include "host/kernel/drive_table.h"
#include "host/volumes/volume.h"
#include "pc/dos.h"

namespace host {

// A DOS kernel that the host owns (pc::Dos itself is never deleted through).
class HostDos : public pc::Dos {
 public:
  virtual ~HostDos() = default;
  // The lines that name the problems of the drives used so far
  // ("drive A: floppy.img: No such file or directory").
  virtual std::vector<std::string> DriveProblemLines() const = 0;
  // The drive the tale will survey, known before it asks: its volume is
  // handed to ahead, and the one ahead gives is used from then on (a host
  // folder's root read ahead, host/folders/read_ahead_volume; a mapped
  // image opened and read ahead, host/kernel/image_ahead).
  using AheadVolume = std::unique_ptr<Volume> (*)(std::unique_ptr<Volume>);
  virtual void ReadRootAhead(uint8_t drive, AheadVolume ahead) = 0;
};

// The kernel for the settings. C: is "/" unless a setting says otherwise;
// the current drive and directory come from the working directory (an
// absolute host path).
std::unique_ptr<HostDos> MakeHostDos(const DriveSettings& settings, const std::string& working_directory);
// The kernel over a drive table made already.
std::unique_ptr<HostDos> MakeHostDos(DriveTable table, const std::string& working_directory);
// The same for settings in the short form (a letter or a disk's digit as
// the key), as tests write them.
std::unique_ptr<HostDos> MakeHostDos(const std::map<char, std::string>& settings,
                                         const std::string& working_directory);

}  // namespace host
