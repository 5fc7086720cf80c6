// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The error messages as one table, in the order of their numbers. */
#include "screen/error_messages.h"

#include "screen/error_stop.h"

namespace vq {
namespace {

struct ErrorText {
  int16_t number;
  TextView message;
};

constexpr ErrorText kErrorTexts[] = {
    {kIllegalFunctionCall, "Illegal function call"},
    {kOutOfStringSpace, "Out of string space"},
    {kDeviceTimeout, "Device timeout"},
    {kDeviceFault, "Device fault"},
    {kOutOfPaper, "Out of paper"},
    {kDeviceIoError, "Device I/O error"},
    {kDeviceUnavailable, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kDiskNotReady, "Disk not ready"},
    {kDiskMediaError, "Disk-media error"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
};

}  // namespace

TextView ErrorMessage(int16_t number) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.number == number) return entry.message;
  }
  return "Unprintable error";
}

}  // namespace vq
