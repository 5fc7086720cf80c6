// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The two interrupt handlers the program installs for the length of its
 * run, written in assembly (interrupt_handlers.S), and the record through
 * which the critical-error handler tells the C++ side what happened. */
#pragma once

#include <cstdint>

extern "C" {

// Filled by the INT 24h handler while DOS is inside the failing call; read
// and cleared by the INT 21h wrappers once the call has come back.
struct CriticalErrorRecord {
  uint8_t raised;            // 1 once an error was reported
  uint8_t code;              // the low byte of DI
  uint8_t character_device;  // AH bit 7 and a character device's header
  uint8_t drive;             // AL: 0 = A:
  uint8_t answer;            // AL to give back: 3 fail, 0 ignore (DOS 2)
};

extern volatile CriticalErrorRecord critical_error_record;

// Interrupt entry points: their addresses go into the vector table; they
// are never called from C++.
void critical_error_handler();
void break_handler();
}
