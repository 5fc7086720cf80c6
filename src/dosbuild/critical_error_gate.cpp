// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/critical_error_gate.h"

#include "dosbuild/interrupt_handlers.h"

namespace dosbuild {

void CriticalErrorGate::Call(Registers& r) {
  critical_error_record.raised = 0;
  Interrupt<0x21>(r);
  if (critical_error_record.raised == 0 || handler_ == nullptr || reporting_) return;
  reporting_ = true;
  pc::CriticalError error;
  error.code = static_cast<pc::CriticalCode>(critical_error_record.code);
  error.character_device = critical_error_record.character_device != 0;
  error.drive = critical_error_record.drive;
  handler_->OnCriticalError(error);
}

}  // namespace dosbuild
