// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* pc::Clock over the BIOS tick counter (INT 1Ah function 00h) and the DOS
 * time of day (INT 21h function 2Ch). On DOS the waits spin: Idle returns
 * at once. */
#pragma once

#include <cstdint>

#include "pc/clock.h"

namespace dosbuild {

class BiosClock : public pc::Clock {
 public:
  uint32_t Ticks() override;
  pc::TimeOfDay Now() override;
  void Idle(pc::Waiting what) override;
};

}  // namespace dosbuild
