// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/console/console_events.h"

#include <windows.h>

#include "windows/console/console_keys.h"

namespace windows {
namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
// With nothing to wait on, a wait without an end still gives the
// processor back this long at a time.
constexpr DWORD kIdleMilliseconds = 55;

DWORD MillisecondsUntil(int64_t now, int64_t deadline) {
  if (deadline == host::kNoDeadline) return INFINITE;
  const int64_t left = (deadline - now + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond;
  return left >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left);
}

}  // namespace

ConsoleEvents::ConsoleEvents(void* input, std::function<void()> redraw,
                             std::function<int64_t()> monotonic_ns)
    : input_(input), redraw_(std::move(redraw)), monotonic_ns_(std::move(monotonic_ns)) {}

void ConsoleEvents::TakeInput() {
  if (input_ == nullptr) return;
  bool resized = false;
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) break;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, records, waiting < 64 ? waiting : 64, &got) || got == 0) break;
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
      const ConsoleKey key{event.bKeyDown != 0, event.wVirtualKeyCode, event.wVirtualScanCode,
                           static_cast<char16_t>(event.uChar.UnicodeChar),
                           static_cast<uint32_t>(event.dwControlKeyState)};
      if (std::optional<uint16_t> word = KeystrokeOf(key)) {
        for (WORD n = 0; n < (event.wRepeatCount ? event.wRepeatCount : 1); ++n) {
          keys_.push_back(*word);
        }
      }
    }
  }
  if (resized && redraw_) {
    ++redraws_;
    redraw_();
  }
}

void ConsoleEvents::WaitUntil(int64_t monotonic_deadline, bool until_key) {
  for (;;) {
    TakeInput();
    if (until_key && !keys_.empty()) return;
    const int64_t now = monotonic_ns_();
    if (monotonic_deadline != host::kNoDeadline && now >= monotonic_deadline) return;
    DWORD wait = MillisecondsUntil(now, monotonic_deadline);
    if (input_ != nullptr) {
      WaitForSingleObject(input_, wait);
    } else {
      Sleep(wait == INFINITE ? kIdleMilliseconds : wait);
      if (wait == INFINITE) return;
    }
  }
}

bool ConsoleEvents::KeyPending() {
  TakeInput();
  return !keys_.empty();
}

uint16_t ConsoleEvents::ReadKey() {
  if (keys_.empty()) return 0;
  uint16_t word = keys_.front();
  keys_.pop_front();
  return word;
}

}  // namespace windows
