// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// libFuzzer target: terminal input bytes into the key parser.
#include <cstddef>
#include <cstdint>

#include "key_parser_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ExerciseKeyParser(data, size);
  return 0;
}
