// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/terminal_keyboard.h"

#include <errno.h>
#include <unistd.h>

namespace host {

TerminalKeyboard::TerminalKeyboard(int fd, std::function<int64_t()> monotonic_ns)
    : fd_(fd), monotonic_ns_(std::move(monotonic_ns)) {}

bool TerminalKeyboard::KeyPending() {
  ReadInput();
  CheckTimeout();
  return parser_.HasKey();
}

uint16_t TerminalKeyboard::ReadKey() { return parser_.NextKey(); }

void TerminalKeyboard::ReadInput() {
  if (fd_ < 0) return;
  uint8_t buffer[256];
  for (;;) {
    ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN) Detach();  // the terminal is gone
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) parser_.Feed(buffer[i]);
    last_input_ = monotonic_ns_();
  }
}

bool TerminalKeyboard::TimeoutDue(int64_t& deadline) const {
  if (!parser_.Incomplete()) return false;
  deadline = last_input_ + kEscapeTimeout;
  return true;
}

void TerminalKeyboard::CheckTimeout() {
  int64_t deadline = 0;
  if (TimeoutDue(deadline) && monotonic_ns_() >= deadline) parser_.Timeout();
}

}  // namespace host
