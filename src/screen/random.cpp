// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The random generator: a 24-bit linear congruential state, seeded from the
 * upper half of a double's bytes; and the reading of a text's bytes as a
 * double, through which the time of day becomes a seed. Everything is done
 * in integers so that every build draws the same numbers. */
#include <bit>

#include "screen/console.h"
#include "screen/error_places.h"
#include "screen/error_stop.h"

namespace vq {
namespace {

constexpr uint32_t kMultiplier = 0xFD43FD;
constexpr uint32_t kIncrement = 0xC39EC3;
constexpr uint32_t kStateMask = 0xFFFFFF;
constexpr int kStateBits = 24;
constexpr int kSinglePrecisionBits = 24;

uint8_t ByteOf(uint64_t bits, int index) { return static_cast<uint8_t>(bits >> (8 * index)); }

int BitLength(uint64_t value) {
  int length = 0;
  while (value != 0) {
    ++length;
    value >>= 1;
  }
  return length;
}

// The value rounded to a 24-bit significand, ties to even, as the FPU
// rounds a single-precision result.
uint64_t RoundToSingle(uint64_t value) {
  int excess = BitLength(value) - kSinglePrecisionBits;
  if (excess <= 0) return value;
  uint64_t unit = uint64_t{1} << excess;
  uint64_t half = unit >> 1;
  uint64_t kept = value & ~(unit - 1);
  uint64_t dropped = value & (unit - 1);
  if (dropped > half || (dropped == half && (kept & unit) != 0)) kept += unit;
  return kept;
}

}  // namespace

double TextAsDouble(Console& console, TextView text) {
  if (text.size() < 8) ErrorStop(console, kIllegalFunctionCall, place::kTextAsDouble);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>(text[i]);
  return std::bit_cast<double>(bits);
}

void Console::SeedRandom(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  uint32_t middle = ByteOf(bits, 4) ^ ByteOf(bits, 6);
  uint32_t high = ByteOf(bits, 5) ^ ByteOf(bits, 7);
  random_state_ = (random_state_ & 0xFF) | (middle << 8) | (high << 16);
}

float Console::Random() {
  // The product wraps at 2^32, which the 2^24 modulus divides.
  random_state_ = (random_state_ * kMultiplier + kIncrement) & kStateMask;
  return static_cast<float>(static_cast<int32_t>(random_state_)) * (1.0f / 16777216.0f);
}

int16_t Console::RandomWhole(int16_t factor) {
  Random();
  bool negative = factor < 0;
  uint64_t magnitude = static_cast<uint64_t>(negative ? -static_cast<int32_t>(factor) : factor);
  uint64_t product = RoundToSingle(uint64_t{random_state_} * magnitude);
  int32_t whole = static_cast<int32_t>(product >> kStateBits);
  return static_cast<int16_t>(negative ? -whole : whole);
}

}  // namespace vq
