// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The DOS build's 64-bit division against the host processor's own: the
// two divide steps of 32-bit divisors (the second one's high word is the
// first one's remainder), the loop of wider ones, and the signs of
// truncating division.
#include "dosbuild/wide_division.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

TEST(WideDivisionTest, UnsignedAtTheEdgesOfEachPath) {
  struct {
    uint64_t dividend;
    uint64_t divisor;
  } cases[] = {
      {0, 1},
      {1, 1},
      {7, 9},                                      // dividend below the divisor
      {0xFFFFFFFF, 0xFFFFFFFF},
      {0x100000000, 0xFFFFFFFF},                   // high word equal to the divisor
      {kMax, 1},
      {kMax, 2},
      {kMax, 0xFFFFFFFF},                          // widest 32-bit divisor
      {kMax, 0x100000000},                         // narrowest divisor of the loop
      {kMax, 0x100000001},
      {0x123456789ABCDEF0, 0x0FEDCBA9},
      {0x123456789ABCDEF0, 0x123456789ABCDEF0},
      {0x123456789ABCDEF0, 0x123456789ABCDEF1},
      {kMax, uint64_t{1} << 63},                   // divisor with the top bit set
      {kMax, (uint64_t{1} << 63) + 1},
      {kMax - 1, kMax},
      {kMax, kMax},
      {uint64_t{1} << 63, (uint64_t{1} << 63) - 1},
      {262144000, 512},                             // a cluster count's bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dividend << " / " << c.divisor);
    dosbuild::Quotient q = dosbuild::DivideUnsigned(c.dividend, c.divisor);
    EXPECT_EQ(q.quotient, c.dividend / c.divisor);
    EXPECT_EQ(q.remainder, c.dividend % c.divisor);
  }
}

TEST(WideDivisionTest, UnsignedOverManyWidths) {
  uint64_t state = 0x9E3779B97F4A7C15;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    uint64_t dividend = next() >> (next() % 64);
    uint64_t divisor = next() >> (next() % 64);
    if (divisor == 0) continue;
    SCOPED_TRACE(testing::Message() << dividend << " / " << divisor);
    dosbuild::Quotient q = dosbuild::DivideUnsigned(dividend, divisor);
    ASSERT_EQ(q.quotient, dividend / divisor);
    ASSERT_EQ(q.remainder, dividend % divisor);
  }
}

TEST(WideDivisionTest, SignedTruncatesTowardZero) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct {
    int64_t dividend;
    int64_t divisor;
  } cases[] = {
      {7, 2},          {-7, 2},         {7, -2},        {-7, -2},
      {0, -5},         {-1, 10},        {kMin, 1},      {kMin, 3},
      {kMin, kMin},    {kMin + 1, -1},  {std::numeric_limits<int64_t>::max(), -0x100000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dividend << " / " << c.divisor);
    EXPECT_EQ(dosbuild::SignedQuotient(c.dividend, c.divisor), c.dividend / c.divisor);
    EXPECT_EQ(dosbuild::SignedRemainder(c.dividend, c.divisor), c.dividend % c.divisor);
  }
}

}  // namespace
