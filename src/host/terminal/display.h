// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The screen model shown on a terminal: at every Present() the renderer's
// bytes for what changed go out in one write(2); bells ride along with the
// next of them. With soft blinking, the blinking cells are redrawn at each
// change of the blink's half.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/terminal/screen_model.h"
#include "host/terminal/renderer.h"

namespace host {

class TerminalDisplay {
 public:
  // Draws model on fd from its next Present() on.
  TerminalDisplay(ScreenModel& model, int fd, RenderOptions options);
  // The same, with the bytes handed to sink instead (one call per frame).
  TerminalDisplay(ScreenModel& model, std::function<void(std::string_view)> sink,
                  RenderOptions options);
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;
  ~TerminalDisplay();

  // Sends what changed since the last frame.
  void Update();
  // Forgets what the terminal shows and draws all of it again, in the size
  // given (after a resize, or when the program resumes after a stop). The
  // blink's half stays as it is.
  void Redraw(RenderOptions options);
  // With soft blinking: blinking characters show (true) or are blanks;
  // sends the cells that change. Otherwise nothing happens.
  void SetBlinkShown(bool shown);

  uint64_t bytes_written() const { return bytes_written_; }

 private:
  void Send(const std::string& bytes);

  ScreenModel& model_;
  int fd_;
  std::function<void(std::string_view)> sink_;
  RenderOptions options_;
  TerminalView view_;
  int pending_bells_ = 0;
  uint64_t bytes_written_ = 0;
};

}  // namespace host
