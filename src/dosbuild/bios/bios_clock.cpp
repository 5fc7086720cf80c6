// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/bios/bios_clock.h"

#include "dosbuild/bios/interrupts.h"

namespace dosbuild {
namespace {

constexpr uint8_t kMultiplexVector = 0x2F;
constexpr uint16_t kReleaseTimeSlice = 0x1680;  // INT 2Fh: AL 00h when done

// A DOS before 3.0 may leave the multiplex vector empty: no call then.
bool MultiplexPresent() {
  FarAddress vector = GetVector(kMultiplexVector);
  return vector.segment != 0 || vector.offset != 0;
}

// Gives the rest of this time slice to the multitasker; false when none
// answered (AL stays 80h).
bool ReleaseTimeSlice() {
  Registers r;
  r.ax = kReleaseTimeSlice;
  Interrupt<kMultiplexVector>(r);
  return Low(r.ax) == 0x00;
}

// Sleeps until the next interrupt; the timer's comes 18.2 times a second.
void HaltUntilInterrupt() { asm volatile("sti\n\thlt" ::: "memory"); }

}  // namespace

// CX:DX is the count; AL, the flag that midnight has passed since the last
// reading, is left alone as the program has no use for the date.
uint32_t BiosClock::Ticks() {
  Registers r;
  r.ax = 0x0000;
  Interrupt<0x1A>(r);
  return static_cast<uint32_t>(r.cx) << 16 | r.dx;
}

pc::TimeOfDay BiosClock::Now() {
  Registers r;
  r.ax = 0x2C00;
  Interrupt<0x21>(r);
  return pc::TimeOfDay{High(r.cx), Low(r.cx), High(r.dx), Low(r.dx)};
}

// Either way the wait returns by the next tick or key at the latest, as the
// loops that call it read the counter and the keyboard again: the length
// of the wait needs no use here.
void BiosClock::Idle(pc::Waiting, uint32_t) {
  if (multitasker_ == Multitasker::kUnknown) {
    multitasker_ = MultiplexPresent() && ReleaseTimeSlice() ? Multitasker::kAnswers
                                                            : Multitasker::kNone;
    if (multitasker_ == Multitasker::kAnswers) return;
  }
  if (multitasker_ == Multitasker::kAnswers && ReleaseTimeSlice()) return;
  HaltUntilInterrupt();
}

}  // namespace dosbuild
