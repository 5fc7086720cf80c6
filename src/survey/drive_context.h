// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Which drive the survey examines, and the way there and back: the set-up
 * makes the examined drive current and its root the current directory,
 * the restore returns DOS to the directory and drive that were current
 * before. The texts it fills are shown by the title banner and the pages
 * and used by the free-space query. */
#pragma once

#include <cstdint>

#include "dos/dos_services.h"
#include "pc/dos.h"
#include "screen/console.h"
#include "text/text.h"

namespace vq {

// "x:" with its letter replaced.
using DriveText = Text<2>;
// The argument (127 characters at most) and its NUL.
using FreeSpaceDriveText = Text<128>;
// A backslash and the whole current directory, however deep a host drive goes.
using SavedDirectoryText = Text<pc::kCurrentDirectoryCapacity + 1>;

struct DriveContext {
  // As CommandArgument gives it; empty when there is none.
  ArgumentText argument;
  // The argument and one NUL; empty without an argument (the current drive).
  FreeSpaceDriveText free_space_drive;
  // The drive current at start, as "C:"; empty without an argument.
  DriveText saved_drive;
  // "\" and the examined drive's directory at start, e.g. "\DOS\UTIL".
  SavedDirectoryText saved_directory;
  // Characters of that directory without the backslash.
  int16_t saved_directory_length = 0;
  // The argument, or the current drive as "C:"; the banner shows it.
  ArgumentText active_drive;
};

// The kingdom the pages tell of: the active drive's first character.
TextView KingdomLetter(const DriveContext& drive);

// Reads the argument, makes the drive it names current (or keeps the
// current one) and enters that drive's root. An argument that names no
// drive stops the program with "Device unavailable" before anything has
// changed.
void SetUpDriveContext(Console& console, DosRoutines& routines, DriveContext& drive);
// Saves the current drive's directory and makes its root current.
void EnterRootDirectory(Console& console, DosRoutines& routines, DriveContext& drive);
// The saved directory current again on the examined drive, then the drive
// current at start selected again when an argument had named one.
void RestoreDriveContext(Console& console, DosRoutines& routines, DriveContext& drive);

}  // namespace vq
