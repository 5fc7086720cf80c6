// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// SHA-256 (FIPS 180-4), for the one thing the program must be sure of: that
// a reader module is the very file its build made, before it is loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

using Sha256Digest = std::array<uint8_t, 32>;

// How the blocks are compressed: by the processor's SHA instructions where
// it has them (sha256_blocks.h), or by the program's own rounds.
enum class Sha256Way : uint8_t { kFastest, kOwnRounds };

Sha256Digest Sha256(const uint8_t* bytes, size_t size, Sha256Way way = Sha256Way::kFastest);

// The digest as sha256sum writes it: 64 lower-case hex digits.
std::string Sha256Hex(const Sha256Digest& digest);

}  // namespace host
