// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The two clocks the tick counter is made of, from Windows: the
// performance counter for the time that passes, the local time of day for
// where the day stands at the start.
#pragma once

#include <cstdint>

namespace windows {

// QueryPerformanceCounter in nanoseconds.
int64_t PerformanceNanoseconds();
// The local time of day now, in ns since local midnight (to 100 ns).
int64_t LocalNanosecondsSinceMidnight();

}  // namespace windows
