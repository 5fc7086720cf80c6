// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// libFuzzer target: a disk container of any kind (VHD, VHDX, qcow, VMDK,
// an archive, an ImageDisk, TeleDisk, CopyQM or CFI floppy), a CD-ROM
// image or a raw volume, mapped as drive A:; every drive it gives walked
// whole.
#include <cstddef>
#include <cstdint>

#include "container_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryImage image;
  fuzz::ExerciseContainer(image, data, size, 'A');
  return 0;
}
