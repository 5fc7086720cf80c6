// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// libFuzzer target: a whole disk (raw or in a container) mapped with its
// partitions lettered (MBR tables with their extended chains, GPT); every
// drive it gives walked whole.
#include <cstddef>
#include <cstdint>

#include "container_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryImage image;
  fuzz::ExerciseContainer(image, data, size, '0');
  return 0;
}
