// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The one place the program waits and the one reader of its input: ppoll()
// on the keyboard's terminal and on the pipe that the signal handlers write
// to, until a deadline the clock sets. The bytes the terminal sends go to
// the key parser here, and the keyboard takes its keystrokes from here;
// resizes and resumes are gathered into one redraw per batch and at most
// one a tick, so that a storm of signals costs a few redraws, not one each.
#pragma once

#include <cstdint>
#include <functional>

#include "host/events/key_parser.h"
#include "host/events/tick_clock.h"
#include "host/terminal/terminal_session.h"

namespace host {

// An Esc that nothing follows within this long is the Esc key.
inline constexpr int64_t kEscapeTimeout = 35'000'000;  // ns
// 65,536 / 1,193,180 s: no two redraws come closer than one tick.
inline constexpr int64_t kTickNanoseconds = 54'925'402;

struct EventSources {
  int keyboard_fd = -1;  // the terminal in raw mode (reads never wait), or -1
  int signal_fd = -1;    // the read end of the signal event pipe, or -1
};

struct EventHandlers {
  // Redraws the screen after a batch of resizes or a resume.
  std::function<void()> redraw;
  // The keyboard's terminal is gone; the program ends as a hang-up would.
  std::function<void()> hang_up;
};

class EventLoop final : public Waiter {
 public:
  EventLoop(EventSources sources, EventHandlers handlers, std::function<int64_t()> monotonic_ns);

  void WaitUntil(int64_t monotonic_deadline, bool until_key) override;
  // Takes in what has come meanwhile, without sleeping.
  void Poll();

  bool HasKey() const { return parser_.HasKey(); }
  // The oldest keystroke. Only when HasKey().
  uint16_t NextKey() { return parser_.NextKey(); }
  // -1 once the terminal the keys came from has gone.
  int keyboard_fd() const { return sources_.keyboard_fd; }

 private:
  // One ppoll() of at most timeout ns (kNoDeadline: none), and what it found.
  void Watch(int64_t timeout);
  void TakeInput();
  void TakeSignals();
  void Settle(int64_t now);
  int64_t NextWake(int64_t deadline) const;
  void Detach();

  EventSources sources_;
  EventHandlers handlers_;
  std::function<int64_t()> monotonic_ns_;
  KeyParser parser_;
  int64_t last_input_ = 0;
  bool hung_up_ = false;
  bool redraw_wanted_ = false;
  bool redrawn_ = false;
  int64_t last_redraw_ = 0;
};

}  // namespace host
