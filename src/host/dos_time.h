// Host times as DOS packs them into a directory entry.
#pragma once

#include <cstdint>
#include <ctime>

namespace host {

struct PackedTime {
  uint16_t time = 0;  // bits 15-11 hour, 10-5 minute, 4-0 seconds / 2
  uint16_t date = 0;  // bits 15-9 year - 1980, 8-5 month, 4-0 day
};

// The local time of a host time stamp; years DOS cannot hold are held at
// 1980-01-01 00:00:00 and 2107-12-31 23:59:58.
PackedTime PackDosTime(std::time_t when);

}  // namespace host
