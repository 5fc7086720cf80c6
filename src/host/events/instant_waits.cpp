// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/instant_waits.h"

namespace host {
namespace {

constexpr uint16_t kSpaceBar = 0x3920;  // scan code 39h, character " "

}  // namespace

void InstantWaits::WaitUntil(int64_t monotonic_deadline, bool until_key) {
  // A key wait with no deadline finds its key now: the clock stays.
  if (monotonic_deadline != kNoDeadline && monotonic_deadline > now_) now_ = monotonic_deadline;
  if (until_key) key_waiting_ = true;
}

uint16_t InstantWaits::ReadKey() {
  key_waiting_ = false;
  return kSpaceBar;
}

}  // namespace host
