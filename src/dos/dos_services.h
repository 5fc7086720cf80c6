// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's own thin routines over the DOS services for drives, free
 * space, file attributes, the directory search and the current directory.
 * The survey reaches DOS only through these (and the console's directory
 * change). They follow one convention: every argument by reference, a
 * drive taken from the first character of a text (its code AND 1Fh, 0 for
 * the current drive), names ended with a NUL that the caller appends, and
 * a delivered text overwritten in place without changing its length; the
 * caller cuts it to the reported count. */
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

// The upper-case letter of the current drive into the text's first
// character; the rest stays. The text must not be empty.
void GetDriveLetter(DosRoutines& routines, TextBuffer& text);
// The drive of the text's first character becomes current; a drive that
// does not exist changes nothing. The text must not be empty.
void SelectDrive(DosRoutines& routines, const TextBuffer& text);
// The current drive's directory, without drive and leading backslash and
// ended with a NUL, over the text from its first character; length is the
// count in front of the first NUL. The text holds 64 characters at least.
void GetCurrentDirectory(DosRoutines& routines, TextBuffer& text, int16_t& length);
// The four results of the free-space query for the drive of the text (the
// current drive when the text is empty), as the service gives them. They
// are carried 64 bits wide so that a large volume is told its true size.
// For a drive that does not exist the sectors per cluster are 65535.
void GetFreeSpace(DosRoutines& routines, const TextBuffer& drive, uint64_t& free_clusters,
                  uint64_t& total_clusters, uint64_t& bytes_per_sector,
                  uint64_t& sectors_per_cluster);
// result: 0 when an entry was found, else the DOS error code; -1 for an
// empty pattern, with no search made.
void FindFirst(DosRoutines& routines, const TextBuffer& pattern, const uint16_t& mask,
               int16_t& result);
void FindNext(DosRoutines& routines, int16_t& result);
// The found entry's name (at most 12 characters) over the text from its
// first character; count is how many were written, -1 when the text has
// fewer than 12 characters (it is then left alone).
void FoundName(DosRoutines& routines, TextBuffer& text, int16_t& count);
// The attribute word of a name; a failed query is not reported.
void GetAttributes(DosRoutines& routines, const TextBuffer& name, uint16_t& attributes);

// The rest of the set, which the program itself does not call.

void SetAttributes(DosRoutines& routines, const TextBuffer& name, const uint16_t& attributes);
void FoundAttribute(DosRoutines& routines, uint16_t& attribute);
void FoundSize(DosRoutines& routines, uint16_t& low_word, uint16_t& high_word);
void FoundTime(DosRoutines& routines, uint16_t& hour, uint16_t& minute, uint16_t& second);
void FoundDate(DosRoutines& routines, uint16_t& month, uint16_t& day, uint16_t& year);

}  // namespace vq
