// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The DOS process services on the host: version 5.0, the command tail from
// the arguments, redirection as the standard streams are, standard output
// (text to a file or pipe, the console device's teletype on the screen
// otherwise), standard input, the break flag, and the end of the program,
// which tells a failing run's last line on standard error where standard
// output is not the terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/last_line.h"
#include "host/terminal/glyph_table.h"
#include "host/terminal/screen_model.h"
#include "pc/process.h"

namespace host {

struct ProcessSettings {
  std::string command_tail;  // code page 437, at most 127 bytes
  bool stdin_redirected = false;
  bool stdout_redirected = false;
  // Standard output is not the terminal (a file, a pipe): the error line
  // that a failing end leaves there is told on standard error too, where a
  // script or the user at the terminal sees it.
  bool failures_to_stderr = false;
  // The redirected text's glyphs in the locale's character set; UTF-8
  // without them. Not owned.
  const GlyphTable* glyphs = nullptr;
};

class PosixProcess final : public pc::Process {
 public:
  // before_exit runs first in Exit(): the screen's last frame and the
  // terminal's restore; last_words last, under the error stop's line (the
  // drives' problems). Standard output that cannot be written ends the
  // program with status 1 (told on standard error unless its reader has
  // gone).
  PosixProcess(ScreenModel& screen, ProcessSettings settings, std::function<void()> before_exit,
               std::function<void()> last_words = {});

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
  // Exit() without the report of the last line.
  [[noreturn]] void End(uint8_t status);

  ScreenModel& screen_;
  ProcessSettings settings_;
  std::function<void()> before_exit_;
  std::function<void()> last_words_;
  LastLine last_line_;  // of the redirected text
  bool break_checking_ = false;  // DOS starts with BREAK OFF
};

}  // namespace host
