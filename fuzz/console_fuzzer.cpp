// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// libFuzzer target: scripts of console operations on the fake platform.
#include <cstddef>
#include <cstdint>

#include "console_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ExerciseConsole(data, size);
  return 0;
}
