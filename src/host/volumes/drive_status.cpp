// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/drive_status.h"

#include <cerrno>

namespace host {
namespace {

struct ErrnoFault {
  int error_number;
  pc::CriticalCode code;
};

constexpr ErrnoFault kErrnoFaults[] = {
    {ENOENT, pc::CriticalCode::kNotReady},
    {ENOTDIR, pc::CriticalCode::kNotReady},
    {ENOMEDIUM, pc::CriticalCode::kNotReady},
    {ENXIO, pc::CriticalCode::kNotReady},
    {ENODEV, pc::CriticalCode::kNotReady},
    {EMEDIUMTYPE, pc::CriticalCode::kUnknownMedia},
    {EACCES, pc::CriticalCode::kSharingViolation},
    {EPERM, pc::CriticalCode::kSharingViolation},
    {EIO, pc::CriticalCode::kGeneralFailure},
};

constexpr uint16_t kFirstCriticalError = 19;

}  // namespace

pc::CriticalCode FaultFromErrno(int error_number) {
  for (const ErrnoFault& row : kErrnoFaults) {
    if (row.error_number == error_number) return row.code;
  }
  return pc::CriticalCode::kGeneralFailure;
}

uint16_t ErrorForFault(pc::CriticalCode code) {
  if (code == pc::CriticalCode::kSharingViolation) return pc::kAccessDenied;
  return static_cast<uint16_t>(kFirstCriticalError + static_cast<uint8_t>(code));
}

}  // namespace host
