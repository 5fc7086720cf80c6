// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The program's end when something it cannot go on without fails where no
// error value carries the failure: memory that runs out (std::bad_alloc
// from any allocation), a thread that cannot start, an exception that
// nobody catches, in any thread. Such an end is a DOS-style error stop:
// the terminal given back, "volquill: Insufficient memory" (or
// "Unprintable error" for a failure without a DOS name) on standard error,
// status 1; never an abort or a C++ message.
#pragma once

#include <exception>

#include "host/diagnostics.h"

namespace host {

// The message of a failure: kInsufficientMemory for exhausted memory or
// threads, kUnprintableError for every other.
Diagnostic DiagnosticOfFailure(std::exception_ptr failure);

// The end for failure (nullptr: one without an exception).
[[noreturn]] void EndOnFailure(std::exception_ptr failure);

// Makes EndOnFailure the end of every std::terminate().
void InstallLastResort();

}  // namespace host
