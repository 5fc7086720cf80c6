// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// libFuzzer target: a FAT image (boot sector, FATs, directories, or an MBR
// in front of them) under the survey and a walk of its whole tree.
#include <cstddef>
#include <cstdint>

#include "fat_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryImage image;
  fuzz::ExerciseFatImage(image, data, size);
  return 0;
}
