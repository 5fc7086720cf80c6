// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/event_loop.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace host {

EventLoop::EventLoop(EventSources sources, EventHandlers handlers,
                     std::function<int64_t()> monotonic_ns)
    : sources_(sources), handlers_(std::move(handlers)), monotonic_ns_(std::move(monotonic_ns)) {}

void EventLoop::WaitUntil(int64_t monotonic_deadline, bool until_key) {
  for (;;) {
    // A terminal that is gone sends no keys: without this the key wait
    // would last for ever when the hang-up signal did not come.
    if (hung_up_ && handlers_.hang_up) handlers_.hang_up();
    int64_t now = monotonic_ns_();
    Settle(now);
    if (until_key && parser_.HasKey()) return;
    if (now >= monotonic_deadline) return;
    int64_t wake = NextWake(monotonic_deadline);
    Watch(wake == kNoDeadline ? kNoDeadline : std::max<int64_t>(wake - now, 0));
  }
}

void EventLoop::Poll() {
  Watch(0);
  Settle(monotonic_ns_());
}

void EventLoop::Watch(int64_t timeout) {
  pollfd watched[2] = {{sources_.keyboard_fd, POLLIN, 0}, {sources_.signal_fd, POLLIN, 0}};
  timespec span{static_cast<time_t>(timeout / 1'000'000'000),
                static_cast<long>(timeout % 1'000'000'000)};
  // A signal cuts the sleep short (EINTR); its event is in the pipe then.
  // While a redraw is owed anyway, further resizes are held back for the
  // sleep: the kernel keeps them as one, delivered when the sleep ends, so a
  // storm of them does not wake the program for each.
  sigset_t held;
  const sigset_t* mask = nullptr;
  if (redraw_wanted_ && pthread_sigmask(SIG_SETMASK, nullptr, &held) == 0 &&
      sigaddset(&held, SIGWINCH) == 0) {
    mask = &held;
  }
  if (ppoll(watched, 2, timeout == kNoDeadline ? nullptr : &span, mask) <= 0) return;
  if (watched[1].revents & POLLIN) TakeSignals();
  if (watched[0].revents & POLLIN) {
    TakeInput();
  } else if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    Detach();
  }
}

// One read for each time the terminal is ready: in a mode where reads wait
// (the terminal given back for a stop that did not happen) a second read
// would block.
void EventLoop::TakeInput() {
  uint8_t bytes[1024];
  ssize_t count = read(sources_.keyboard_fd, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) {
    Detach();  // ready but nothing to read: the terminal is gone
    return;
  }
  for (ssize_t i = 0; i < count; ++i) parser_.Feed(bytes[i]);
  last_input_ = monotonic_ns_();
}

// Every event waiting is read at once, so a storm of them is one batch.
void EventLoop::TakeSignals() {
  char events[4096];
  for (;;) {
    ssize_t count = read(sources_.signal_fd, events, sizeof events);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) {
      auto event = static_cast<TerminalEvent>(events[i]);
      if (event == TerminalEvent::kResized || event == TerminalEvent::kContinued) {
        redraw_wanted_ = true;
      }
    }
    if (count < static_cast<ssize_t>(sizeof events)) return;
  }
}

void EventLoop::Settle(int64_t now) {
  if (parser_.Incomplete() && now >= last_input_ + kEscapeTimeout) parser_.Timeout();
  if (redraw_wanted_ && (!redrawn_ || now >= last_redraw_ + kTickNanoseconds)) {
    redraw_wanted_ = false;
    redrawn_ = true;
    last_redraw_ = now;
    if (handlers_.redraw) handlers_.redraw();
  }
}

int64_t EventLoop::NextWake(int64_t deadline) const {
  int64_t wake = deadline;
  if (parser_.Incomplete()) wake = std::min(wake, last_input_ + kEscapeTimeout);
  if (redraw_wanted_) wake = std::min(wake, last_redraw_ + kTickNanoseconds);
  return wake;
}

void EventLoop::Detach() {
  sources_.keyboard_fd = -1;
  hung_up_ = true;
}

}  // namespace host
