// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The table from the critical error the system reports to the error number
 * the program shows. The first row that matches counts; a code without a
 * row is a "Device I/O error". */
#include "screen/critical_errors.h"

#include "screen/console.h"
#include "screen/error_places.h"
#include "screen/error_stop.h"

namespace vq {
namespace {

enum class Condition : uint8_t {
  kAlways,
  kCharacterDevice,
  // Sharing and locking came with DOS 3.
  kDosThreeOrLater,
};

struct CriticalRule {
  pc::CriticalCode code;
  Condition condition;
  int16_t number;
};

constexpr CriticalRule kCriticalRules[] = {
    {pc::CriticalCode::kWriteProtect, Condition::kAlways, kPermissionDenied},
    {pc::CriticalCode::kUnknownUnit, Condition::kAlways, kDeviceUnavailable},
    {pc::CriticalCode::kNotReady, Condition::kCharacterDevice, kDeviceTimeout},
    {pc::CriticalCode::kNotReady, Condition::kAlways, kDiskNotReady},
    {pc::CriticalCode::kUnknownMedia, Condition::kAlways, kDiskMediaError},
    {pc::CriticalCode::kOutOfPaper, Condition::kAlways, kOutOfPaper},
    {pc::CriticalCode::kWriteFault, Condition::kAlways, kDeviceFault},
    {pc::CriticalCode::kSharingViolation, Condition::kDosThreeOrLater, kPermissionDenied},
    {pc::CriticalCode::kLockViolation, Condition::kDosThreeOrLater, kPermissionDenied},
};

bool Holds(Condition condition, const pc::CriticalError& error, uint16_t dos_version) {
  switch (condition) {
    case Condition::kAlways:
      return true;
    case Condition::kCharacterDevice:
      return error.character_device;
    case Condition::kDosThreeOrLater:
      return (dos_version >> 8) >= 3;
  }
  return false;
}

}  // namespace

int16_t CriticalErrorNumber(const pc::CriticalError& error, uint16_t dos_version) {
  for (const CriticalRule& rule : kCriticalRules) {
    if (rule.code == error.code && Holds(rule.condition, error, dos_version)) {
      return rule.number;
    }
  }
  return kDeviceIoError;
}

void CriticalStop::OnCriticalError(const pc::CriticalError& error) {
  ErrorStop(console_, CriticalErrorNumber(error, console_.DosVersion()), place::kCriticalError);
}

}  // namespace vq
