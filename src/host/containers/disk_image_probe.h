// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Whether bytes look like the start of a disk image (a FAT volume's boot
// sector, a partitioned disk's MBR, an ISO 9660 volume), so that an
// archive's member is taken for the disk and its README is not.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// The bytes a member must have read for the test: enough for an ISO 9660
// descriptor at 32 KiB.
inline constexpr size_t kDiskImageProbeBytes = 32768 + 2048;

// head: the first bytes (up to kDiskImageProbeBytes), fewer where the
// member is shorter.
bool LooksLikeDiskImage(const uint8_t* head, size_t head_size);

}  // namespace host
