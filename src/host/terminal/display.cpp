// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/display.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace host {

TerminalDisplay::TerminalDisplay(ScreenModel& model, int fd, RenderOptions options)
    : model_(model), fd_(fd), options_(options) {
  model_.set_listener([this](const ScreenModel&) { Update(); });
  model_.set_bell_listener([this] { ++pending_bells_; });
}

TerminalDisplay::TerminalDisplay(ScreenModel& model, std::function<void(std::string_view)> sink,
                                 RenderOptions options)
    : TerminalDisplay(model, -1, options) {
  sink_ = std::move(sink);
}

TerminalDisplay::~TerminalDisplay() {
  model_.set_listener(nullptr);
  model_.set_bell_listener(nullptr);
}

void TerminalDisplay::Update() {
  std::string bytes = RenderFrame(view_, model_, options_);
  bytes.append(static_cast<size_t>(pending_bells_), '\a');
  pending_bells_ = 0;
  Send(bytes);
}

void TerminalDisplay::Redraw(RenderOptions options) {
  options.blink_shown = options_.blink_shown;
  options_ = options;
  view_.known = false;
  Update();
}

void TerminalDisplay::SetBlinkShown(bool shown) {
  if (options_.blink != BlinkMode::kSoft || options_.blink_shown == shown) return;
  options_.blink_shown = shown;
  Update();
}

void TerminalDisplay::Send(const std::string& bytes) {
  if (sink_) {
    if (!bytes.empty()) sink_(bytes);
    bytes_written_ += bytes.size();
    return;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
      bytes_written_ += static_cast<uint64_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd writable{fd_, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else {
      return;  // the terminal is gone; the hangup signal ends us
    }
  }
}

}  // namespace host
