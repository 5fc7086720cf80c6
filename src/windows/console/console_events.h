// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The one place the Windows program waits and the one reader of the
// console's input: WaitForSingleObject on the input handle until the
// deadline the clock sets, then every input record waiting, read with
// ReadConsoleInputW. Key events become the PC's keystrokes (console_keys);
// window-size events are gathered into one redraw per batch, as the
// terminal home gathers its resizes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "host/events/tick_clock.h"
#include "pc/keyboard.h"

namespace windows {

class ConsoleEvents final : public host::Waiter, public pc::Keyboard {
 public:
  // input: the console input handle keys are read from, or null (the keys
  // come from standard input, or from nobody).
  ConsoleEvents(void* input, std::function<void()> redraw, std::function<int64_t()> monotonic_ns);

  void WaitUntil(int64_t monotonic_deadline, bool until_key) override;
  // Takes in what has come meanwhile, without waiting.
  bool KeyPending() override;
  uint16_t ReadKey() override;

  uint64_t redraws() const { return redraws_; }

 private:
  void TakeInput();

  void* input_;
  std::function<void()> redraw_;
  std::function<int64_t()> monotonic_ns_;
  std::deque<uint16_t> keys_;
  uint64_t redraws_ = 0;
};

}  // namespace windows
