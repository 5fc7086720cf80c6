// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* 64-bit division for the 386, which divides 64 by 32 bits in one
 * instruction when the quotient fits in 32 bits: a divisor of 32 bits
 * takes two such steps; a wider divisor takes the shift-and-subtract loop.
 * The compiler leaves 64-bit division to its support library, which the
 * DOS build does not have; long_division.cpp gives these the library's
 * names. Header-only so that the host tests check the same code. */
#pragma once

#include <cstdint>

namespace dosbuild {

struct Quotient {
  uint64_t quotient;
  uint64_t remainder;
};

// (high:low) / divisor, where high < divisor, so the quotient fits.
inline uint32_t DivideStep(uint32_t high, uint32_t low, uint32_t divisor, uint32_t& remainder) {
  uint32_t quotient;
  asm("divl %[divisor]"
      : "=a"(quotient), "=d"(remainder)
      : "a"(low), "d"(high), [divisor] "rm"(divisor)
      : "cc");
  return quotient;
}

inline Quotient DivideUnsigned(uint64_t dividend, uint64_t divisor) {
  if ((divisor >> 32) == 0) {
    auto d = static_cast<uint32_t>(divisor);
    uint32_t high_remainder, low_remainder;
    uint32_t high_quotient =
        DivideStep(0, static_cast<uint32_t>(dividend >> 32), d, high_remainder);
    uint32_t low_quotient =
        DivideStep(high_remainder, static_cast<uint32_t>(dividend), d, low_remainder);
    return {static_cast<uint64_t>(high_quotient) << 32 | low_quotient, low_remainder};
  }
  uint64_t quotient = 0, remainder = 0;
  // Before the last step the remainder holds at most 63 bits of the
  // dividend, so the shift never loses a bit.
  for (int bit = 63; bit >= 0; --bit) {
    remainder = remainder << 1 | (dividend >> bit & 1);
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= uint64_t{1} << bit;
    }
  }
  return {quotient, remainder};
}

inline uint64_t Magnitude(int64_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

inline int64_t WithSign(uint64_t magnitude, bool negative) {
  return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

// Truncating, as C++ divides: the remainder takes the dividend's sign.
inline int64_t SignedQuotient(int64_t dividend, int64_t divisor) {
  Quotient q = DivideUnsigned(Magnitude(dividend), Magnitude(divisor));
  return WithSign(q.quotient, (dividend < 0) != (divisor < 0));
}

inline int64_t SignedRemainder(int64_t dividend, int64_t divisor) {
  Quotient q = DivideUnsigned(Magnitude(dividend), Magnitude(divisor));
  return WithSign(q.remainder, dividend < 0);
}

}  // namespace dosbuild
