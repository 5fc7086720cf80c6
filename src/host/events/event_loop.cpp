// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/event_loop.h"

#include <errno.h>
#include <poll.h>
#include <time.h>

#include <algorithm>

namespace host {

EventLoop::EventLoop(TerminalKeyboard& keyboard, TerminalSession* session,
                       std::function<void(TerminalEvent)> on_event,
                       std::function<int64_t()> monotonic_ns)
    : keyboard_(keyboard),
      session_(session),
      on_event_(std::move(on_event)),
      monotonic_ns_(std::move(monotonic_ns)) {}

void EventLoop::HandleEvents() {
  TerminalEvent event;
  while (session_ && session_->NextEvent(event)) {
    if (on_event_) on_event_(event);
  }
}

void EventLoop::WaitUntil(int64_t monotonic_deadline, bool until_key) {
  for (;;) {
    // A terminal that is gone sends no keys: without this the key wait
    // would last for ever when the hang-up signal did not come.
    if (session_ && keyboard_.HungUp()) session_->HangUp();
    keyboard_.CheckTimeout();
    if (until_key && keyboard_.HasKey()) return;
    int64_t now = monotonic_ns_();
    if (now >= monotonic_deadline) return;
    int64_t wake = monotonic_deadline;
    int64_t escape_deadline = 0;
    if (keyboard_.TimeoutDue(escape_deadline)) wake = std::min(wake, escape_deadline);

    pollfd watched[2] = {{keyboard_.fd(), POLLIN, 0},
                         {session_ ? session_->event_fd() : -1, POLLIN, 0}};
    int64_t wait = std::max<int64_t>(wake - now, 0);
    timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                     static_cast<long>(wait % 1'000'000'000)};
    int ready = ppoll(watched, 2, &timeout, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;  // nothing to wait on that works: the caller asks again
    }
    if (watched[1].revents & POLLIN) HandleEvents();
    if (watched[0].revents & POLLIN) keyboard_.ReadInput();
    if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) keyboard_.Detach();
  }
}

}  // namespace host
