// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/dos_time.h"

namespace host {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;
constexpr std::time_t kQuarterHour = 15 * 60;

PackedTime Pack(int year, int month, int day, int hour, int minute, int second) {
  PackedTime packed;
  packed.time = static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
  packed.date = static_cast<uint16_t>((year - kFirstYear) << 9 | month << 5 | day);
  return packed;
}

PackedTime PackLocal(const std::tm& local) {
  int year = local.tm_year + 1900;
  if (year < kFirstYear) return Pack(kFirstYear, 1, 1, 0, 0, 0);
  if (year > kLastYear) return Pack(kLastYear, 12, 31, 23, 59, 58);
  // A leap second shows as second 59.
  int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return Pack(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second);
}

}  // namespace

PackedTime PackDosTime(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return Pack(kFirstYear, 1, 1, 0, 0, 0);
  return PackLocal(local);
}

PackedTime DosTimePacker::Pack(std::time_t when) {
  std::time_t into = when % kQuarterHour;
  if (into < 0) into += kQuarterHour;
  std::time_t quarter = when - into;
  if (!held_ || quarter != quarter_) {
    held_ = localtime_r(&quarter, &local_) != nullptr;
    quarter_ = quarter;
    // An offset of odd minutes (old local mean times) is worked out each time.
    if (held_ && (local_.tm_sec != 0 || local_.tm_min % 15 != 0)) held_ = false;
  }
  if (!held_) return PackDosTime(when);
  std::tm local = local_;
  local.tm_min += static_cast<int>(into / 60);
  local.tm_sec += static_cast<int>(into % 60);
  return PackLocal(local);
}

}  // namespace host
