// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The DOS process services in the Windows program, as the terminal home
// gives them: version 5.0, the command tail from the arguments,
// redirection as the standard handles are, standard output (the same
// UTF-8 text as the terminal home writes to a file or a pipe, the console
// device's teletype on the screen otherwise), standard input one byte at a
// time, the break flag, and the end, which tells a failing run's last line
// on standard error where standard output is not the console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/last_line.h"
#include "host/terminal/screen_model.h"
#include "pc/process.h"

namespace windows {

struct ProcessSettings {
  std::string command_tail;  // code page 437, at most 127 bytes
  bool stdin_redirected = false;
  bool stdout_redirected = false;
  bool failures_to_stderr = false;
};

class WindowsProcess final : public pc::Process {
 public:
  // before_exit runs first in Exit(): the screen's last frame and the
  // console's restore; last_words at the very end, after the error line
  // (the drives' problems).
  WindowsProcess(host::ScreenModel& screen, ProcessSettings settings,
                 std::function<void()> before_exit, std::function<void()> last_words);

  uint16_t DosVersion() override { return 0x0500; }
  int CommandTail(uint8_t* bytes, int capacity) override;
  bool StdinRedirected() override { return settings_.stdin_redirected; }
  bool StdoutRedirected() override { return settings_.stdout_redirected; }
  void WriteStdout(const uint8_t* bytes, int count) override;
  int ReadStdin() override;
  bool BreakChecking() override { return break_checking_; }
  void SetBreakChecking(bool on) override { break_checking_ = on; }
  [[noreturn]] void Exit(uint8_t status) override;

 private:
  [[noreturn]] void End(uint8_t status);

  host::ScreenModel& screen_;
  ProcessSettings settings_;
  std::function<void()> before_exit_;
  std::function<void()> last_words_;
  host::LastLine last_line_;  // of the redirected text
  bool break_checking_ = false;
};

}  // namespace windows
