// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/windows_time.h"

#include <windows.h>

namespace windows {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr int64_t kFileTimeUnit = 100;  // ns
constexpr int64_t kUnitsPerDay = 86'400LL * kNanosecondsPerSecond / kFileTimeUnit;

int64_t Frequency() {
  static const int64_t frequency = [] {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return value.QuadPart > 0 ? value.QuadPart : 1;
  }();
  return frequency;
}

}  // namespace

int64_t PerformanceNanoseconds() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  const int64_t frequency = Frequency();
  // Whole seconds and the rest apart, so that the product never overflows.
  return count.QuadPart / frequency * kNanosecondsPerSecond +
         count.QuadPart % frequency * kNanosecondsPerSecond / frequency;
}

int64_t LocalNanosecondsSinceMidnight() {
  FILETIME utc{};
  FILETIME local{};
  GetSystemTimePreciseAsFileTime(&utc);
  if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
  const int64_t units =
      static_cast<int64_t>((static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime);
  return units % kUnitsPerDay * kFileTimeUnit;
}

}  // namespace windows
