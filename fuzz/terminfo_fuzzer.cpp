// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// libFuzzer target: any bytes as a compiled terminfo entry.
#include <cstddef>
#include <cstdint>

#include "terminfo_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ExerciseTerminfo(data, size);
  return 0;
}
