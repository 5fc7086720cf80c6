// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// TeleDisk's advanced compression undone, so that libdsk is given the
// normal form: libdsk would unpack it into a temporary file of its own,
// and the floppy reader lets it write no file. An advanced image is its
// 12-byte header ("td") and then the rest of the file in LZHUF's coding
// (LZSS over a 4 KiB window, matches of 3 to 60 bytes, the literals and
// lengths in an adaptive Huffman code); the normal form is the same header
// as "TD", its CRC made again, and the rest as it was before packing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Whether file is an advanced TeleDisk image ("td" and a sound header).
bool IsAdvancedTeleDisk(const std::vector<uint8_t>& file);

// The normal form of an advanced image into normal; false when it would
// be longer than most bytes.
bool UnpackTeleDisk(const std::vector<uint8_t>& file, size_t most, std::vector<uint8_t>& normal);

}  // namespace host
