// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/bios_clock.h"

#include "dosbuild/interrupts.h"

namespace dosbuild {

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

void BiosClock::Idle(pc::Waiting) {}

}  // namespace dosbuild
