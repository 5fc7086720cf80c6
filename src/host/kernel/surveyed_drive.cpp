// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/surveyed_drive.h"

namespace host {
namespace {

constexpr int kTailCapacity = 127;
constexpr uint8_t kCarriageReturn = '\r';
constexpr uint8_t kDriveCodeMask = 0x1F;

}  // namespace

uint8_t SurveyedDrive(pc::Process& process, uint8_t current_drive) {
  uint8_t tail[kTailCapacity] = {};
  int count = process.CommandTail(tail, kTailCapacity);
  if (count > kTailCapacity) count = kTailCapacity;
  for (int i = 0; i < count && tail[i] != kCarriageReturn && tail[i] != 0; ++i) {
    if (tail[i] == ' ') continue;
    // Drive code 0 becomes FFh, which names no drive.
    return static_cast<uint8_t>((tail[i] & kDriveCodeMask) - 1);
  }
  return current_drive;
}

}  // namespace host
