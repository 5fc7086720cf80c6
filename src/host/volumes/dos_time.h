// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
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

// The same for the many time stamps of a directory, with few calls into
// the time zone: local time moves by whole quarters of an hour, so one
// conversion serves every time stamp of its quarter.
class DosTimePacker {
 public:
  PackedTime Pack(std::time_t when);

 private:
  std::time_t quarter_ = 0;
  std::tm local_{};
  bool held_ = false;
};

}  // namespace host
