// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Every INT 21h call of the program goes through the gate, so that a
 * critical error that DOS reported during the call (and that the INT 24h
 * handler answered with "fail") reaches the program's handler, which does
 * not return: the failed call never returns to its caller. */
#pragma once

#include "dosbuild/bios/interrupts.h"
#include "pc/dos.h"

namespace dosbuild {

class CriticalErrorGate {
 public:
  // INT 21h with the registers; calls the handler if a critical error
  // came up meanwhile.
  void Call(Registers& r);

  // nullptr: DOS's own handler is back in the vector table.
  void SetHandler(pc::CriticalErrorHandler* handler) { handler_ = handler; }

 private:
  pc::CriticalErrorHandler* handler_ = nullptr;
  // The handler reports the error through DOS itself, on standard output;
  // should that fail as well, the call simply fails.
  bool reporting_ = false;
};

}  // namespace dosbuild
