// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The BIOS tick counter (INT 1Ah function 00h), the DOS time of day
 * (INT 21h function 2Ch), and the idle hook that the waiting loops call
 * between two readings. The hook is told how long nothing can change, so a
 * build that can sleep sleeps through the whole wait rather than waking at
 * every tick. */
#pragma once

#include <cstdint>

namespace pc {

// 1,193,180 / 65,536 ticks a second; the counter restarts at 0 at midnight.
inline constexpr uint32_t kTicksPerDay = 1573040;

struct TimeOfDay {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

// What a waiting loop waits for when it calls Idle().
enum class Waiting : uint8_t { kTick, kKey };

// Idle()'s ticks for a key wait: no tick ends it, only a keystroke.
inline constexpr uint32_t kNoTickLimit = 0;

class Clock {
 public:
  // Ticks since midnight, 0 .. kTicksPerDay - 1.
  virtual uint32_t Ticks() = 0;
  virtual TimeOfDay Now() = 0;
  // Nothing the caller looks at changes until the counter has stepped
  // ticks more times (kTick: a pause, ticks >= 1), or until the next
  // keystroke (kKey, ticks kNoTickLimit; a key wait that also watches the
  // counter passes its steps as for kTick). A build may sleep until then;
  // it may return sooner, as the caller reads the counter and the keyboard
  // again either way.
  virtual void Idle(Waiting what, uint32_t ticks) = 0;

 protected:
  ~Clock() = default;
};

}  // namespace pc
