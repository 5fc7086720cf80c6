// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The console's answer to the system's critical-error interrupt: it asks
 * the user nothing and never retries; the failing service is abandoned and
 * the program stops through ErrorStop with the number the error maps to. */
#pragma once

#include <cstdint>

#include "pc/dos.h"

namespace vq {

class Console;

// The error number ErrorStop shows for a critical error, under the given
// system version (major in the high byte).
int16_t CriticalErrorNumber(const pc::CriticalError& error, uint16_t dos_version);

class CriticalStop final : public pc::CriticalErrorHandler {
 public:
  explicit CriticalStop(Console& console) : console_(console) {}
  CriticalStop(const CriticalStop&) = delete;
  CriticalStop& operator=(const CriticalStop&) = delete;

  [[noreturn]] void OnCriticalError(const pc::CriticalError& error) override;

 private:
  Console& console_;
};

}  // namespace vq
