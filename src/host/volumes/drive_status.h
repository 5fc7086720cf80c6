// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What a drive operation came to: done, a DOS error for the caller, or a
// fault of the drive that DOS would raise as a critical error.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/dos.h"

namespace host {

inline constexpr uint16_t kInvalidDrive = 15;

struct [[nodiscard]] Status {
  uint16_t error = 0;
  std::optional<pc::CriticalCode> fault;

  bool ok() const { return error == 0 && !fault; }
  static Status Error(uint16_t code) { return Status{code, std::nullopt}; }
  static Status Fault(pc::CriticalCode code) { return Status{0, code}; }
};

// The critical error a failing host call stands for: no medium or no such
// path is a drive that is not ready, a refusal is a sharing violation (the
// user may not read it), anything else a general failure.
pc::CriticalCode FaultFromErrno(int error_number);

// The DOS error a caller gets for a fault when no critical-error handler
// is installed: DOS's extended error for the code (19 + code), except that
// a refusal is plain access denied.
uint16_t ErrorForFault(pc::CriticalCode code);

}  // namespace host
