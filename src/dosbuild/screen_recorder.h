// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The test build's recorder: the 4,000 bytes of the text screen as they
 * stand in video memory (B800:0000, character and attribute of each cell,
 * row by row) go to C:\SCREEN1.BIN, C:\SCREEN2.BIN, ... and the exit
 * status to C:\STATUS.TXT, so that a script outside DOS can compare what
 * the program showed. C:\CURSOR.TXT has the cursor as the BIOS keeps it,
 * one line "WHEN ROW COLUMN SHAPE" at the start, at each key wait and at
 * the end: row and column from 1, the shape as the four hex digits of its
 * start and end lines (bit 5 of the start line hides it). C:\STACK.TXT
 * tells how deep the stack went: the room below it is filled with a mark
 * before the run, and the lowest byte that lost the mark is as far as the
 * stack reached. The files are written with DOS's handle functions
 * directly; a failure to write them is for the script to notice. */
#pragma once

#include <cstdint>

namespace dosbuild {

class ScreenRecorder {
 public:
  // Writes the next SCREEN<n>.BIN.
  void RecordScreen();
  void RecordStatus(uint8_t status);
  // Notes the cursor now; when is "start", "wait" or "end". The notes go
  // to CURSOR.TXT with RecordCursors, once, at the end.
  void NoteCursor(const char* when);
  void RecordCursors();
  // Marks the free room between .bss and the stack; call it first.
  void MarkStack();
  void RecordStack();
  int screens() const { return screens_; }

 private:
  int screens_ = 0;
};

}  // namespace dosbuild
