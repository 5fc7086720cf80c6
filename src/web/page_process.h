// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The process as the page runs it: DOS 5.0, the command tail that names
// the drive, the console on the screen, and an end that hands the status
// to the script. Redirected (the tale told as text, which the page saves),
// standard output is kept for the script, as the terminal build writes
// it to a file.
#pragma once

#include <vector>

#include "host/terminal/screen_model.h"
#include "pc/process.h"

namespace web {

class PageProcess final : public pc::Process {
 public:
  explicit PageProcess(host::ScreenModel& screen) : screen_(screen) {}

  uint16_t DosVersion() override { return 0x0500; }
  int CommandTail(uint8_t* bytes, int capacity) override;
  bool StdinRedirected() override { return false; }
  bool StdoutRedirected() override { return redirected_; }
  void WriteStdout(const uint8_t* bytes, int count) override;
  int ReadStdin() override { return -1; }
  bool BreakChecking() override { return break_checking_; }
  void SetBreakChecking(bool on) override { break_checking_ = on; }
  [[noreturn]] void Exit(uint8_t status) override;

  void Redirect() { redirected_ = true; }
  // What a redirected run wrote, in code page 437.
  const std::vector<uint8_t>& output() const { return output_; }

  // The last line written whole by one write (without its line end): an
  // error stop's line, which the page shows under the screen. A line that
  // a later write ends is a prompt and the line end after its key.
  const uint8_t* last_line() const { return last_line_; }
  int last_line_length() const { return last_line_length_; }

 private:
  static constexpr int kLineCapacity = 160;

  void KeepLastLine(uint8_t byte);

  host::ScreenModel& screen_;
  bool redirected_ = false;
  std::vector<uint8_t> output_;
  bool break_checking_ = true;
  uint8_t line_[kLineCapacity] = {};
  int line_length_ = 0;
  bool line_carried_ = false;
  uint8_t last_line_[kLineCapacity] = {};
  int last_line_length_ = 0;
};

}  // namespace web
