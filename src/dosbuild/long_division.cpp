// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The support library's names for 64-bit division, which compiled code
 * calls although no source mentions them. */
#include <cstdint>

#include "dosbuild/wide_division.h"

extern "C" {

uint64_t __udivdi3(uint64_t dividend, uint64_t divisor) {
  return dosbuild::DivideUnsigned(dividend, divisor).quotient;
}

uint64_t __umoddi3(uint64_t dividend, uint64_t divisor) {
  return dosbuild::DivideUnsigned(dividend, divisor).remainder;
}

int64_t __divdi3(int64_t dividend, int64_t divisor) {
  return dosbuild::SignedQuotient(dividend, divisor);
}

int64_t __moddi3(int64_t dividend, int64_t divisor) {
  return dosbuild::SignedRemainder(dividend, divisor);
}

// Quotient and remainder at once, which the compiler asks for when a
// function needs both.
uint64_t __udivmoddi4(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
  dosbuild::Quotient q = dosbuild::DivideUnsigned(dividend, divisor);
  if (remainder != nullptr) *remainder = q.remainder;
  return q.quotient;
}

int64_t __divmoddi4(int64_t dividend, int64_t divisor, int64_t* remainder) {
  if (remainder != nullptr) *remainder = dosbuild::SignedRemainder(dividend, divisor);
  return dosbuild::SignedQuotient(dividend, divisor);
}

}  // extern "C"
