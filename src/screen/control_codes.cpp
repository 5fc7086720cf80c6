// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The control-code table. Every code not listed, 0 to 255, is printable. */
#include "screen/control_codes.h"

namespace vq {
namespace {

struct ControlCode {
  uint8_t code;
  ControlAction action;
};

constexpr ControlCode kControlCodes[] = {
    {7, ControlAction::kBell},         {9, ControlAction::kTab},
    {10, ControlAction::kLineEnd},     {11, ControlAction::kHome},
    {12, ControlAction::kClearWindow}, {13, ControlAction::kLineEnd},
    {28, ControlAction::kRight},       {29, ControlAction::kLeft},
    {30, ControlAction::kUp},          {31, ControlAction::kDown},
};

}  // namespace

ControlAction ControlActionOf(uint8_t code) {
  for (const ControlCode& entry : kControlCodes) {
    if (entry.code == code) return entry.action;
  }
  return ControlAction::kPrintable;
}

}  // namespace vq
