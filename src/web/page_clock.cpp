// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "web/page_clock.h"

#include "web/page_imports.h"

namespace web {
namespace {

// The PIT's 1,193,180 Hz over 65,536: ticks to hundredths of a second.
constexpr uint64_t kPitHertz = 1193180;
constexpr uint64_t kTickDivisor = 65536;

}  // namespace

pc::TimeOfDay PageClock::Now() {
  if (time_stands_) return standing_;
  uint64_t hundredths = uint64_t{ticks_} * kTickDivisor * 100 / kPitHertz;
  uint64_t seconds = hundredths / 100;
  return pc::TimeOfDay{static_cast<uint8_t>(seconds / 3600 % 24), static_cast<uint8_t>(seconds / 60 % 60),
                       static_cast<uint8_t>(seconds % 60), static_cast<uint8_t>(hundredths % 100)};
}

void PageClock::Idle(pc::Waiting what, uint32_t ticks) {
  if (unwatched_keys_ == nullptr) {
    ticks_ = page_idle(what == pc::Waiting::kKey ? 1 : 0, ticks) % pc::kTicksPerDay;
  } else if (what == pc::Waiting::kKey) {
    unwatched_keys_->Feed(' ');
    unwatched_keys_->EndOfKey();
  } else {
    ticks_ = (ticks_ + ticks) % pc::kTicksPerDay;
  }
}

}  // namespace web
