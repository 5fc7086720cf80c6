// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The drive and directory set-up and its restore. The drive is selected
 * before the root is entered, so the directory saved and changed is the
 * examined drive's; the start drive's own directory is never touched. */
#include "survey/drive_context.h"

#include "screen/error_stop.h"

namespace vq {
namespace {

constexpr char kDriveColon = ':';
constexpr TextView kRootDirectory = "\\";
constexpr uint8_t kDriveCodeMask = 0x1F;
// Where the error line says the stop happened: the check after selecting.
constexpr uint16_t kDriveCheckPlace = 0x0E19;

// "C:" for the letter C.
DriveText DriveOf(char letter) {
  DriveText text;
  text.Append(letter);
  text.Append(kDriveColon);
  return text;
}

bool SameDrive(char a, char b) {
  return (static_cast<uint8_t>(a) & kDriveCodeMask) == (static_cast<uint8_t>(b) & kDriveCodeMask);
}

// SelectDrive ignores a drive that does not exist; the survey would then
// tell the wrong drive's figures under the argument's name. Reading the
// current drive back catches that while nothing has been changed yet.
void SelectArgumentDrive(Console& console, DosRoutines& routines, DriveContext& drive) {
  SelectDrive(routines, drive.argument);
  if (!SameDrive(CurrentDriveLetter(routines), drive.argument[0])) {
    ErrorStop(console, kDeviceUnavailable, kDriveCheckPlace);
  }
}

}  // namespace

void SetUpDriveContext(Console& console, DosRoutines& routines, DriveContext& drive) {
  drive.argument = console.CommandArgument();
  if (!drive.argument.Empty()) {
    drive.free_space_drive.Assign(drive.argument);
    drive.free_space_drive.Append('\0');
    drive.saved_drive = DriveOf(CurrentDriveLetter(routines));
    SelectArgumentDrive(console, routines, drive);
    EnterRootDirectory(console, routines, drive);
    drive.active_drive.Assign(drive.argument);
  } else {
    drive.active_drive.Assign(DriveOf(CurrentDriveLetter(routines)));
    EnterRootDirectory(console, routines, drive);
  }
}

void EnterRootDirectory(Console& console, DosRoutines& routines, DriveContext& drive) {
  // The whole directory, not DOS's 64 bytes: a host drive goes deeper, and
  // the restore must return exactly, never to a cut path.
  drive.saved_directory.Fill('\0', pc::kCurrentDirectoryCapacity);
  drive.saved_directory_length = GetCurrentDirectory(routines, drive.saved_directory);
  drive.saved_directory.Truncate(drive.saved_directory_length);
  drive.saved_directory.Prepend('\\');
  console.ChangeDirectory(kRootDirectory);
}

TextView KingdomLetter(const DriveContext& drive) { return drive.active_drive.View().substr(0, 1); }

void RestoreDriveContext(Console& console, DosRoutines& routines, DriveContext& drive) {
  console.ChangeDirectory(drive.saved_directory);
  if (!drive.saved_drive.Empty()) SelectDrive(routines, drive.saved_drive);
}

}  // namespace vq
