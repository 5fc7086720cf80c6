// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The console while the tale is drawn on it: output in virtual-terminal
// mode (escape sequences, Windows 10 and later) in UTF-8 where the console
// reads the sequences, its cells written directly where it does not (see
// console_cells), input as key
// and window-size events with Ctrl+C still the console's, and everything
// put back as it was (modes, the output code page, the cursor's shape and
// the modes the screen's bytes set) on every way out: the end, and Ctrl+C,
// Ctrl+Break, closing the window, logging off, through the control handler.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace windows {

// The exit status of a program that Ctrl+C or Ctrl+Break ended, as
// Windows gives it (STATUS_CONTROL_C_EXIT).
inline constexpr uint32_t kControlCExit = 0xC000013A;

class ConsoleSession {
 public:
  // input: the console whose keys are read, or null; output: the console
  // drawn on, or null.
  ConsoleSession(void* input, void* output);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // How the screen is drawn on the output console.
  enum class Drawing : uint8_t { kEscapes, kCells };
  // Sets the modes. enter: the screen's bytes that set its modes, sent
  // where the console reads escape sequences; leave: those that put them
  // back at the end.
  Drawing Take(std::string_view enter, std::string_view leave);
  // The screen's bytes, whole, to the output console: 0 or the Windows
  // error. One frame never mixes with the restore's bytes.
  unsigned long Write(std::string_view bytes);
  // Puts everything back; more calls do nothing. Safe from the control
  // handler's thread.
  void Restore();

 private:
  // Whether the console moved its cursor for a cursor position sequence:
  // the one sure sign that it reads the sequences rather than shows them.
  bool ReadsEscapes();

  void* input_;
  void* output_;
  std::mutex lock_;
  bool taken_ = false;
  unsigned long input_mode_ = 0;
  unsigned long output_mode_ = 0;
  unsigned output_code_page_ = 0;
  unsigned long cursor_size_ = 25;
  bool cursor_visible_ = true;
  std::string leave_;
};

}  // namespace windows
