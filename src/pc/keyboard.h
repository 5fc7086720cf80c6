// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The keyboard queue, as the PC's keyboard service (INT 16h functions 01h
 * and 00h) gives it. A keystroke is a word: scan code in the high byte,
 * character code in the low byte (0 for keys without one). The break key
 * queues the word 0000h. */
#pragma once

#include <cstdint>

namespace pc {

class Keyboard {
 public:
  // A keystroke waits; it stays in the queue.
  virtual bool KeyPending() = 0;
  // Removes and returns the next keystroke. Called only after KeyPending().
  virtual uint16_t ReadKey() = 0;

 protected:
  ~Keyboard() = default;
};

}  // namespace pc
