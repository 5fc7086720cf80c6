// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The screen model drawn on a console that does not take escape sequences
// (the console before Windows 10, and Wine's, which passes them to its
// terminal without reading them): the cells themselves, written with
// WriteConsoleOutputW into the console's visible window, the cursor set
// with the console's own calls. The PC's attribute is the console's (the
// same colour bits, from the same PC); the console cannot blink, so
// blinking cells are blinked by the program (soft blinking), and shown
// steady where blinking is off.
#pragma once

#include <array>
#include <cstdint>

#include "host/terminal/screen_model.h"

namespace windows {

class ConsoleCells {
 public:
  ConsoleCells(host::ScreenModel& model, void* output);
  ConsoleCells(const ConsoleCells&) = delete;
  ConsoleCells& operator=(const ConsoleCells&) = delete;
  ~ConsoleCells();

  // Writes what changed since the last frame.
  void Update();
  // Forgets what the console shows and writes all of it again (a resize).
  void Redraw();
  // Blinking characters show (true) or are blanks in their background.
  void SetBlinkShown(bool shown);

 private:
  host::ScreenModel& model_;
  void* output_;
  bool known_ = false;
  bool blink_shown_ = true;
  host::ScreenModel::Cells shown_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  int pending_bells_ = 0;
};

}  // namespace windows
