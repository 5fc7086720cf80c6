// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The one place the program sleeps: poll() on the keyboard's terminal and
// on the signal event pipe until a deadline, taking in keys and handling
// resizes and resumes as they come, so that a pause costs no processor time
// and a redraw never waits for the pause to end.
#pragma once

#include <cstdint>
#include <functional>

#include "host/events/tick_clock.h"
#include "host/events/terminal_keyboard.h"
#include "host/terminal/terminal_session.h"

namespace host {

class EventLoop final : public Waiter {
 public:
  // keyboard's fd may be -1 and session nullptr (nothing to watch then
  // but the time); on_event runs for each event a signal has left.
  EventLoop(TerminalKeyboard& keyboard, TerminalSession* session,
             std::function<void(TerminalEvent)> on_event,
             std::function<int64_t()> monotonic_ns);

  void WaitUntil(int64_t monotonic_deadline, bool until_key) override;

 private:
  void HandleEvents();

  TerminalKeyboard& keyboard_;
  TerminalSession* session_;
  std::function<void(TerminalEvent)> on_event_;
  std::function<int64_t()> monotonic_ns_;
};

}  // namespace host
