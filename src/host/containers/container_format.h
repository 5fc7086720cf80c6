// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Which container a file is, by the signature its bytes carry (never by its
// name): the first bytes for most (with the header's own check where the
// magic is short, as TeleDisk's and CopyQM's are), the footer at the end for
// a fixed VHD. A CFI floppy has no signature: its whole layout is its mark
// (cfi_probe.h). Anything else is a raw volume or disk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

enum class ContainerFormat : uint8_t {
  kRaw,
  kVhd,
  kVhdx,
  kQcow,
  kVmdk,
  kArchive,  // zip, tar, gzip, xz, bzip2
  kImageDisk,
  kTeleDisk,  // .TD0, normal or advanced compression
  kCopyQm,    // .CQM
  kCfi,       // FDCOPY's compressed floppy image
};

inline constexpr size_t kSignatureBytes = 512;

// head: the file's first bytes (up to kSignatureBytes); tail: its last 512
// bytes, or empty when the file is shorter.
ContainerFormat RecognizeContainer(const uint8_t* head, size_t head_size, const uint8_t* tail,
                                   size_t tail_size);

// The CRC-16 a TeleDisk header keeps of its first ten bytes (polynomial
// A097h, from 0), in its next two.
uint16_t TeleDiskHeaderCrc(const uint8_t* header);

}  // namespace host
