// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* ErrorStop, the only way the program reports a failure, and the numbers
 * it knows. */
#pragma once

#include <cstdint>

namespace vq {

class Console;

enum ErrorNumber : int16_t {
  kIllegalFunctionCall = 5,
  kOutOfStringSpace = 14,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kDeviceIoError = 57,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The message line, "Hit any key to return to system" when neither
// standard stream is redirected, then the end with exit status 1.
// place identifies the failing operation in the error line's address.
[[noreturn]] void ErrorStop(Console& console, int16_t number, uint16_t place);

}  // namespace vq
