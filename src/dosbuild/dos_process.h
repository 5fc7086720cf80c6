// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* pc::Process over DOS: the version (30h), the command tail in the program
 * segment prefix, device information of the standard handles (44h 00h),
 * standard output and input (40h, 3Fh), break checking (33h) and the end
 * of the program (4Ch); and standard error, which pc::Process leaves out
 * because only the DOS build's answer to an unknown option writes there. */
#pragma once

#include <cstdint>

#include "dosbuild/critical_error_gate.h"
#include "pc/process.h"

namespace dosbuild {

class DosProcess final : public pc::Process {
 public:
  // Takes a copy of the command tail: DOS's own transfer area lies over it
  // in the program segment prefix, and the first search made there would
  // overwrite it.
  explicit DosProcess(CriticalErrorGate& gate);

  uint16_t DosVersion() override;
  int CommandTail(uint8_t* bytes, int capacity) override;
  bool StdinRedirected() override;
  bool StdoutRedirected() override;
  void WriteStdout(const uint8_t* bytes, int count) override;
  int ReadStdin() override;
  bool BreakChecking() override;
  void SetBreakChecking(bool on) override;
  [[noreturn]] void Exit(uint8_t status) override;
  // Handle 2, which COMMAND.COM never redirects: the console.
  void WriteStderr(const uint8_t* bytes, int count);

 private:
  bool IsConsole(uint16_t handle, uint16_t console_bit);
  void WriteHandle(uint16_t handle, const uint8_t* bytes, int count);

  CriticalErrorGate& gate_;
  uint8_t tail_[127] = {};
  int tail_length_ = 0;
};

// Ctrl-C and Ctrl-Break no longer end the program (INT 23h).
void IgnoreBreak();

}  // namespace dosbuild
