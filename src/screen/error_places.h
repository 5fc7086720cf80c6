// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The places that ErrorStop shows after " at address ": one fixed
 * segment and one offset per operation that can stop the program, so that
 * an error line tells which operation failed. */
#pragma once

#include <cstdint>

namespace vq::place {

inline constexpr uint16_t kSegment = 0x1E4A;

inline constexpr uint16_t kMoveTo = 0x0136;
inline constexpr uint16_t kSetColour = 0x01A2;
inline constexpr uint16_t kTextSpace = 0x0214;
inline constexpr uint16_t kTextAsDouble = 0x0288;
inline constexpr uint16_t kChangeDirectory = 0x02F6;
inline constexpr uint16_t kCriticalError = 0x0358;
inline constexpr uint16_t kFrameEdge = 0x03C4;

}  // namespace vq::place
