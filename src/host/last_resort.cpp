// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/last_resort.h"

#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <system_error>

#include "host/terminal/terminal_session.h"

namespace host {
namespace {

// Errors of a thread that cannot start, or of memory the system refuses.
bool ResourcesExhausted(const std::error_code& code) {
  return code == std::errc::resource_unavailable_try_again ||
         code == std::errc::not_enough_memory;
}

[[noreturn]] void OnTerminate() { EndOnFailure(std::current_exception()); }

}  // namespace

Diagnostic DiagnosticOfFailure(std::exception_ptr failure) {
  if (!failure) return Diagnostic::kUnprintableError;
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return Diagnostic::kInsufficientMemory;
  } catch (const std::length_error&) {
    // A container asked for more than the address space could hold.
    return Diagnostic::kInsufficientMemory;
  } catch (const std::system_error& error) {
    if (ResourcesExhausted(error.code())) return Diagnostic::kInsufficientMemory;
  } catch (...) {
  }
  return Diagnostic::kUnprintableError;
}

void EndOnFailure(std::exception_ptr failure) {
  // The message needs no memory: it may be memory that ran out.
  RestoreTerminalNow();
  WriteDiagnostic(STDERR_FILENO, DiagnosticOfFailure(failure));
  // Now, from any thread: other threads may still run, and nothing they
  // hold needs putting away.
  std::_Exit(1);
}

void InstallLastResort() { std::set_terminate(OnTerminate); }

}  // namespace host
