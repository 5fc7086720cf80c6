// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// <endian.h> for the Windows build, which MinGW has not: the byte-order
// conversions the image volumes use, for the little-endian x86-64 that
// Windows runs on, so that they compile unchanged.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "Windows on x86-64 is little-endian");

inline uint16_t htole16(uint16_t value) { return value; }
inline uint32_t htole32(uint32_t value) { return value; }
inline uint64_t htole64(uint64_t value) { return value; }
inline uint16_t le16toh(uint16_t value) { return value; }
inline uint32_t le32toh(uint32_t value) { return value; }
inline uint64_t le64toh(uint64_t value) { return value; }
inline uint16_t htobe16(uint16_t value) { return __builtin_bswap16(value); }
inline uint32_t htobe32(uint32_t value) { return __builtin_bswap32(value); }
inline uint64_t htobe64(uint64_t value) { return __builtin_bswap64(value); }
inline uint16_t be16toh(uint16_t value) { return __builtin_bswap16(value); }
inline uint32_t be32toh(uint32_t value) { return __builtin_bswap32(value); }
inline uint64_t be64toh(uint64_t value) { return __builtin_bswap64(value); }
