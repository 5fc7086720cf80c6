// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// NumberText: the console's decimal text of a double, every format rule as
// a table, and its digits checked against the C library's exact decimal
// conversion for a large sample of doubles of every magnitude.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "screen/console.h"

namespace {

std::string Text(double value) { return std::string(vq::NumberText(value).View()); }

TEST(NumberText, Formats) {
  struct {
    double value;
    const char* want;
  } cases[] = {
      {0.0, " 0"},
      {-0.0, " 0"},
      {65535.0, " 65535"},
      {-1.0, "-1"},
      {2.5, " 2.5"},
      {0.05, " .05"},
      {1e16, " 1D+16"},
      {1.5e-20, " 1.5D-20"},
      // 16 digits before the point are still plain; 17 are not.
      {1234567890123456.0, " 1234567890123456"},
      {1e15, " 1000000000000000"},
      {12345678901234567.0, " 1.234567890123457D+16"},
      // The 16th place after the point is still plain; the 17th is not.
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
      {-2.5e-5, "-.000025"},
      {1.234567890123456e-5, " 1.234567890123456D-05"},
      {123.456, " 123.456"},
      {0.1, " .1"},
      {1.0 / 3.0, " .3333333333333333"},
      {2.0 / 3.0, " .6666666666666666"},
      // .29999999999999998889... rounds up through every digit.
      {0.3, " .3"},
      // 9.99999999999999971...D-29: the carry makes a new leading digit.
      {1e-28, " 1D-28"},
      // Exactly halfway at the 17th digit: rounds up.
      {std::ldexp(1.0, -24), " 5.960464477539063D-08"},
      {std::ldexp(1.0, 63), " 9.223372036854776D+18"},
      {-123456789.0, "-123456789"},
      {2199023255552.0, " 2199023255552"},
      {std::numeric_limits<double>::max(), " 1.797693134862316D+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
      {std::numeric_limits<double>::min(), " 2.225073858507201D-308"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Text(c.value), c.want);
  }
}

// A decimal as sign, significant digits and the power of ten of the first.
struct Decimal {
  char sign;
  std::string digits;
  int exponent;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

std::ostream& operator<<(std::ostream& out, const Decimal& d) {
  return out << d.sign << "0." << d.digits << "e" << d.exponent + 1;
}

Decimal FromConsole(const std::string& text) {
  Decimal d{text[0], "", 0};
  std::string body = text.substr(1);
  size_t letter = body.find('D');
  std::string mantissa = body.substr(0, letter);
  int power = letter == std::string::npos ? 0 : std::stoi(body.substr(letter + 1));
  size_t point = mantissa.find('.');
  std::string whole = mantissa.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : mantissa.substr(point + 1);
  std::string all = whole + fraction;
  size_t first = all.find_first_not_of('0');
  d.digits = all.substr(first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  d.exponent = static_cast<int>(whole.size()) - 1 - static_cast<int>(first) + power;
  return d;
}

Decimal FromLibrary(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%+.15e", value);
  std::string text(buffer);
  Decimal d{text[0] == '-' ? '-' : ' ', "", 0};
  size_t e = text.find('e');
  d.digits = text.substr(1, 1) + text.substr(3, e - 3);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  d.exponent = std::stoi(text.substr(e + 1));
  return d;
}

// The exact decimal has a 5 and nothing else after the 16th digit: the
// library rounds such ties to even, the console away from zero.
bool ExactTie(double value) {
  static char buffer[1200];
  std::snprintf(buffer, sizeof buffer, "%.800e", std::fabs(value));
  std::string text(buffer);
  std::string digits = text.substr(0, 1) + text.substr(2, text.find('e') - 2);
  return digits[16] == '5' && digits.find_first_not_of('0', 17) == std::string::npos;
}

TEST(NumberText, DigitsAgreeWithTheExactDecimal) {
  std::mt19937_64 random(20240611);
  int checked = 0;
  for (int i = 0; i < 30000; ++i) {
    double value = 0;
    switch (i % 3) {
      case 0:
        value = std::bit_cast<double>(random());
        break;
      case 1:
        value = static_cast<double>(random() >> (random() % 64));
        break;
      case 2:
        value = static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) / 1000.0;
        break;
    }
    if (!std::isfinite(value) || value == 0 || ExactTie(value)) continue;
    std::string text = Text(value);
    ASSERT_EQ(FromConsole(text), FromLibrary(value)) << text << " for bits " << std::hex
                                                     << std::bit_cast<uint64_t>(value);
    ++checked;
  }
  EXPECT_GT(checked, 29000);
}

TEST(NumberText, WholeByteCountsAreSignAndDigits) {
  for (double value : {512.0, 1457664.0, 33554432.0, 2147483648.0, 4294967295.0 * 512.0}) {
    SCOPED_TRACE(value);
    char want[40];
    std::snprintf(want, sizeof want, " %.0f", value);
    EXPECT_EQ(Text(value), want);
  }
}

}  // namespace
