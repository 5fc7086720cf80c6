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
  const char pair[] = {letter, kDriveColon};
  return DriveText(TextView(pair, sizeof pair));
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
    // Sized for the argument and its NUL: neither can fail.
    (void)drive.free_space_drive.Assign(drive.argument);
    (void)drive.free_space_drive.Append('\0');
    drive.saved_drive = DriveOf(CurrentDriveLetter(routines));
    SelectArgumentDrive(console, routines, drive);
    EnterRootDirectory(console, routines, drive);
    drive.active_drive = drive.argument;
  } else {
    drive.active_drive = DriveOf(CurrentDriveLetter(routines)).View();
    EnterRootDirectory(console, routines, drive);
  }
}

void EnterRootDirectory(Console& console, DosRoutines& routines, DriveContext& drive) {
  // The whole directory, not DOS's 64 bytes: a host drive goes deeper, and
  // the restore must return exactly, never to a cut path.
  // The text has room for the whole capacity and then the backslash in
  // front: the fill and the prepend cannot fail.
  (void)drive.saved_directory.Fill('\0', pc::kCurrentDirectoryCapacity);
  drive.saved_directory_length = GetCurrentDirectory(routines, drive.saved_directory);
  drive.saved_directory.Truncate(drive.saved_directory_length);
  (void)drive.saved_directory.Prepend('\\');
  console.ChangeDirectory(kRootDirectory);
}

TextView KingdomLetter(const DriveContext& drive) {
  const TextBuffer& active = drive.active_drive;
  return TextView(active.Data(), active.Empty() ? 0u : 1u);
}

void RestoreDriveContext(Console& console, DosRoutines& routines, DriveContext& drive) {
  console.ChangeDirectory(drive.saved_directory);
  if (!drive.saved_drive.Empty()) SelectDrive(routines, drive.saved_drive);
}

}  // namespace vq
