// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/terminal_keyboard.h"

namespace host {

bool TerminalKeyboard::KeyPending() {
  events_.Poll();
  return events_.HasKey();
}

}  // namespace host
