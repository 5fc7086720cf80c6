// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's own thin routines over the DOS services for drives, free
 * space, file attributes, the directory search and the current directory.
 * The survey reaches DOS only through these (and the console's directory
 * change). Each returns what it found: a drive taken from the first
 * character of a text (its code AND 1Fh, 0 for the current drive), names
 * ended with a NUL that the caller appends, and a delivered text written
 * over in place without changing its length, its count returned; the
 * caller cuts the text to it. */
#pragma once

#include <cstdint>

#include "dos/transfer_area.h"
#include "pc/dos.h"
#include "text/text.h"

namespace vq {

// The DOS services and the one transfer area in which every search runs.
// One search at a time: FindFirst replaces the state of any earlier one.
struct DosRoutines {
  pc::Dos& dos;
  PrivateTransferArea area{};
};

// The routines the survey calls.

// The upper-case letter of the current drive.
char CurrentDriveLetter(DosRoutines& routines);
// The drive of the text's first character becomes current; a drive that
// does not exist changes nothing. The text must not be empty.
void SelectDrive(DosRoutines& routines, const TextBuffer& text);
// The current drive's directory, without drive and leading backslash and
// ended with a NUL, over the text from its first character; returns the
// count in front of the first NUL. The text holds 64 characters at least.
int16_t GetCurrentDirectory(DosRoutines& routines, TextBuffer& text);
// The free-space query for the drive of the text (the current drive when
// the text is empty), as the service gives it, 64 bits wide so that a
// large volume is told its true size. For a drive that does not exist the
// sectors per cluster are 65535.
pc::DiskFree GetFreeSpace(DosRoutines& routines, const TextBuffer& drive);
// 0 when an entry was found, else the DOS error code; -1 for an empty
// pattern, with no search made.
int16_t FindFirst(DosRoutines& routines, const TextBuffer& pattern, uint16_t mask);
int16_t FindNext(DosRoutines& routines);
// Writes the found entry's name (at most 12 characters) over the text from
// its first character and returns how many were written; -1 when the text
// has fewer than 12 characters (it is then left alone).
int16_t FoundName(DosRoutines& routines, TextBuffer& text);
// The attribute word of a name; a failed query gives 0.
uint16_t GetAttributes(DosRoutines& routines, const TextBuffer& name);

// The rest of the set, which the program itself does not call.

struct FoundFileSize {
  uint16_t low_word = 0;
  uint16_t high_word = 0;
};
struct FoundFileTime {
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
};
struct FoundFileDate {
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t year = 0;
};

// 0 or the DOS error code.
uint16_t SetAttributes(DosRoutines& routines, const TextBuffer& name, uint16_t attributes);
uint16_t FoundAttribute(DosRoutines& routines);
FoundFileSize FoundSize(DosRoutines& routines);
FoundFileTime FoundTime(DosRoutines& routines);
FoundFileDate FoundDate(DosRoutines& routines);

}  // namespace vq
