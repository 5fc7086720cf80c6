// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The process services the console takes from DOS: the version, the
 * command tail, redirection of the standard handles, the standard output
 * and input handles, break checking, and the program's end. */
#pragma once

#include <cstdint>

namespace pc {

class Process {
 public:
  // Function 30h: major version in the high byte, minor in the low byte.
  virtual uint16_t DosVersion() = 0;
  // The command tail as the PSP holds it: the bytes after the program's
  // name, up to the carriage return, at most 127. Returns their count.
  virtual int CommandTail(uint8_t* bytes, int capacity) = 0;
  // Function 44h: the handle is not the console device.
  virtual bool StdinRedirected() = 0;
  virtual bool StdoutRedirected() = 0;
  // Function 40h on handle 1. Line ends are carriage return and line feed.
  virtual void WriteStdout(const uint8_t* bytes, int count) = 0;
  // Function 3Fh on handle 0: one byte, or -1 at the end of the input.
  virtual int ReadStdin() = 0;
  // Function 33h.
  virtual bool BreakChecking() = 0;
  virtual void SetBreakChecking(bool on) = 0;
  // Function 4Ch. The screen keeps its contents.
  [[noreturn]] virtual void Exit(uint8_t status) = 0;

 protected:
  ~Process() = default;
};

}  // namespace pc
