// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* pc::Clock over the BIOS tick counter (INT 1Ah function 00h) and the DOS
 * time of day (INT 21h function 2Ch). While a wait idles the processor is
 * given back: to the multitasker that runs the program (Windows, OS/2,
 * DESQview, an emulator), through its idle call, where one answers, and
 * otherwise by halting until the next interrupt (the timer's tick or a
 * key), so that a waiting DOS box no longer holds its host's processor. */
#pragma once

#include <cstdint>

#include "pc/clock.h"

namespace dosbuild {

class BiosClock : public pc::Clock {
 public:
  uint32_t Ticks() override;
  pc::TimeOfDay Now() override;
  void Idle(pc::Waiting what, uint32_t ticks) override;

 private:
  enum class Multitasker : uint8_t { kUnknown, kAnswers, kNone };
  Multitasker multitasker_ = Multitasker::kUnknown;
};

}  // namespace dosbuild
