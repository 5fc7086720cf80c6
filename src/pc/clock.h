// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The BIOS tick counter (INT 1Ah function 00h), the DOS time of day
 * (INT 21h function 2Ch), and the idle hook that the waiting loops call
 * between two readings. */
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

class Clock {
 public:
  // Ticks since midnight, 0 .. kTicksPerDay - 1.
  virtual uint32_t Ticks() = 0;
  virtual TimeOfDay Now() = 0;
  // Nothing can change until the next tick (kTick) or the next keystroke or
  // tick (kKey): a build may sleep until then. The DOS build returns at once.
  virtual void Idle(Waiting what) = 0;

 protected:
  ~Clock() = default;
};

}  // namespace pc
