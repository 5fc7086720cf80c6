// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Time and keys for a run that nobody watches: standard output is a file
// or a pipe while standard input is the terminal. No screen shows the
// tale, so a pause has nothing to show and a key wait nobody to wait for:
// each wait ends at once, the clock jumping to its deadline, and each key
// wait finds a key. The terminal is never read nor set, so a pager that
// the text goes to (volquill A: | less) has the keyboard to itself.
#pragma once

#include <cstdint>

#include "host/events/tick_clock.h"
#include "pc/keyboard.h"

namespace host {

class InstantWaits final : public Waiter, public pc::Keyboard {
 public:
  explicit InstantWaits(int64_t monotonic_at_start) : now_(monotonic_at_start) {}

  // The monotonic clock of the run: it moves only when a wait moves it.
  int64_t MonotonicNow() const { return now_; }
  void WaitUntil(int64_t monotonic_deadline, bool until_key) override;

  bool KeyPending() override { return key_waiting_; }
  uint16_t ReadKey() override;

 private:
  int64_t now_;
  // Only a key wait queues one: type-ahead flushed before it finds none.
  bool key_waiting_ = false;
};

}  // namespace host
