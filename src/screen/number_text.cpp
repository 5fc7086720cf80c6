// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The console's decimal texts of numbers. A double is taken apart into its
 * integer significand and binary exponent and turned into its exact decimal
 * digits with a fixed-size big integer, then rounded to 16 significant
 * digits: no floating-point arithmetic at all, so every build prints every
 * double alike. */
#include <bit>

#include "screen/console.h"
#include "screen/number_text.h"

namespace vq {
namespace {

// 2^53 times 5^1074, the largest number a double's digits come from, has
// 2547 bits and 767 decimal digits.
constexpr int kWords = 82;
constexpr int kMaxDigits = 800;
constexpr int kSignificantDigits = 16;
constexpr uint32_t kChunk = 10000;  // four digits: fits the 16-bit steps of DivideBy
constexpr int kChunkDigits = 4;
constexpr uint32_t kFiveToThe13th = 1220703125;
constexpr int kExponentBias = 1075;  // of the significand taken as an integer

struct BigNumber {
  uint32_t words[kWords] = {};
  int size = 0;  // words in use, the highest non-zero
};

void SetValue(BigNumber& number, uint64_t value) {
  number.size = 0;
  while (value != 0) {
    number.words[number.size++] = static_cast<uint32_t>(value);
    value >>= 32;
  }
}

void MultiplyBy(BigNumber& number, uint32_t factor) {
  uint32_t carry = 0;
  for (int i = 0; i < number.size; ++i) {
    uint64_t product = uint64_t{number.words[i]} * factor + carry;
    number.words[i] = static_cast<uint32_t>(product);
    carry = static_cast<uint32_t>(product >> 32);
  }
  if (carry != 0) number.words[number.size++] = carry;
}

void MultiplyByPowerOfFive(BigNumber& number, int power) {
  for (; power >= 13; power -= 13) MultiplyBy(number, kFiveToThe13th);
  uint32_t rest = 1;
  for (; power > 0; --power) rest *= 5;
  MultiplyBy(number, rest);
}

void ShiftLeft(BigNumber& number, int bits) {
  int words = bits / 32;
  int shift = bits % 32;
  if (number.size == 0) return;
  number.words[number.size] = 0;
  if (shift != 0) {
    for (int i = number.size; i > 0; --i) {
      number.words[i] = (number.words[i] << shift) | (number.words[i - 1] >> (32 - shift));
    }
    number.words[0] <<= shift;
    if (number.words[number.size] != 0) ++number.size;
  }
  for (int i = number.size - 1; i >= 0; --i) number.words[i + words] = number.words[i];
  for (int i = 0; i < words; ++i) number.words[i] = 0;
  number.size += words;
}

// Divides in 16-bit steps, so that no step needs more than 32 bits.
uint32_t DivideBy(BigNumber& number, uint32_t divisor) {
  uint32_t remainder = 0;
  for (int i = number.size - 1; i >= 0; --i) {
    uint32_t word = number.words[i];
    uint32_t high = (remainder << 16) | (word >> 16);
    remainder = high % divisor;
    uint32_t low = (remainder << 16) | (word & 0xFFFF);
    remainder = low % divisor;
    number.words[i] = ((high / divisor) << 16) | (low / divisor);
  }
  while (number.size > 0 && number.words[number.size - 1] == 0) --number.size;
  return remainder;
}

struct Digits {
  char digit[kMaxDigits];
  int first;  // the digits are digit[first .. kMaxDigits - 1]
  int Count() const { return kMaxDigits - first; }
  char At(int index) const { return digit[first + index]; }
};

void DecimalDigits(BigNumber& number, Digits& digits) {
  digits.first = kMaxDigits;
  while (number.size > 0) {
    uint32_t chunk = DivideBy(number, kChunk);
    for (int i = 0; i < kChunkDigits; ++i) {
      digits.digit[--digits.first] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
  }
  while (digits.first < kMaxDigits - 1 && digits.digit[digits.first] == '0') ++digits.first;
}

// The value as significant digits d1 d2 ... ds and the place of the
// decimal point: value = 0.d1d2...ds times 10^point.
struct Decimal {
  char digit[kSignificantDigits];
  int count;
  int point;
};

Decimal RoundedDecimal(const Digits& digits, int places) {
  Decimal decimal{};
  int total = digits.Count();
  decimal.point = total - places;
  decimal.count = total < kSignificantDigits ? total : kSignificantDigits;
  for (int i = 0; i < decimal.count; ++i) decimal.digit[i] = digits.At(i);
  if (total > kSignificantDigits && digits.At(kSignificantDigits) >= '5') {
    int i = kSignificantDigits - 1;
    while (i >= 0 && decimal.digit[i] == '9') decimal.digit[i--] = '0';
    if (i >= 0) {
      ++decimal.digit[i];
    } else {
      decimal.digit[0] = '1';
      ++decimal.point;
    }
  }
  while (decimal.count > 1 && decimal.digit[decimal.count - 1] == '0') --decimal.count;
  return decimal;
}

// A NumberString's 32 characters are more than NumberText ever writes (its
// widest is 21), and an IntegerString holds "-2147483648 ": no append
// below can fail, so none is looked at.
void AppendPlain(NumberString& text, const Decimal& decimal) {
  for (int i = 0; i < decimal.point; ++i) {
    (void)text.Append(i < decimal.count ? decimal.digit[i] : '0');
  }
  if (decimal.count <= decimal.point) return;
  (void)text.Append('.');
  for (int i = decimal.point; i < 0; ++i) (void)text.Append('0');
  for (int i = decimal.point > 0 ? decimal.point : 0; i < decimal.count; ++i) {
    (void)text.Append(decimal.digit[i]);
  }
}

void AppendScientific(NumberString& text, const Decimal& decimal) {
  (void)text.Append(decimal.digit[0]);
  if (decimal.count > 1) {
    (void)text.Append('.');
    for (int i = 1; i < decimal.count; ++i) (void)text.Append(decimal.digit[i]);
  }
  int exponent = decimal.point - 1;
  (void)text.Append('D');
  (void)text.Append(exponent < 0 ? '-' : '+');
  if (exponent < 0) exponent = -exponent;
  if (exponent >= 100) (void)text.Append(static_cast<char>('0' + exponent / 100));
  (void)text.Append(static_cast<char>('0' + exponent / 10 % 10));
  (void)text.Append(static_cast<char>('0' + exponent % 10));
}

}  // namespace

IntegerString IntegerText(int32_t value) {
  IntegerString text;
  (void)text.Append(value < 0 ? '-' : ' ');
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) (void)text.Append(digits[--count]);
  (void)text.Append(' ');
  return text;
}

NumberString NumberText(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  bool negative = (bits >> 63) != 0;
  int exponent_field = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);

  NumberString text;
  if (exponent_field == 0 && fraction == 0) return NumberString(" 0");
  if (exponent_field == 0x7FF) {
    if (fraction != 0) return NumberString(" NaN");
    return NumberString(negative ? "-Inf" : " Inf");
  }
  (void)text.Append(negative ? '-' : ' ');

  uint64_t significand = exponent_field == 0 ? fraction : fraction | (uint64_t{1} << 52);
  int exponent = (exponent_field == 0 ? 1 : exponent_field) - kExponentBias;
  int places = 0;
  BigNumber number;
  if (exponent >= 0) {
    SetValue(number, significand);
    ShiftLeft(number, exponent);
  } else {
    // significand / 2^k is significand * 5^k / 10^k: k decimal places.
    places = -exponent;
    while (places > 0 && (significand & 1) == 0) {
      significand >>= 1;
      --places;
    }
    SetValue(number, significand);
    MultiplyByPowerOfFive(number, places);
  }
  Digits digits;
  DecimalDigits(number, digits);
  Decimal decimal = RoundedDecimal(digits, places);

  bool plain = decimal.point <= kSignificantDigits &&
               decimal.count - decimal.point <= kSignificantDigits;
  if (plain) {
    AppendPlain(text, decimal);
  } else {
    AppendScientific(text, decimal);
  }
  return text;
}

}  // namespace vq
