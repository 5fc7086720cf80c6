// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the terminal can do of what the renderer sends, as its terminfo
// entry tells: how many colours, whether the cursor can be hidden, autowrap
// switched off, text blink. The renderer keeps to its own ECMA-48 forms
// (DECTCEM, DECAWM, SGR 5), so a capability counts only where the entry's
// string holds that form. A terminal without an entry, or without TERM,
// gets the subset that xterm and its kin all understand.
#pragma once

#include "host/terminal/environment_lookup.h"

namespace host {

struct TerminfoEntry;

struct TerminalCapabilities {
  // 16 or more: the bright colours as SGR 90-97; 8: the dark ones stand
  // for them; fewer: no colour at all.
  int colours = 16;
  bool hide_cursor = true;   // CSI ?25l and CSI ?25h
  bool autowrap_off = true;  // CSI ?7l and CSI ?7h
  bool blink = true;         // SGR 5
  // With autowrap on: writing the bottom right cell scrolls the screen at
  // once (am without xenl), so that cell is never written.
  bool last_cell_scrolls = false;

  bool operator==(const TerminalCapabilities&) const = default;
};

inline constexpr TerminalCapabilities kXtermSubset{};

TerminalCapabilities CapabilitiesOf(const TerminfoEntry& entry);

// TERM's entry in the terminfo database, found the C library's way.
TerminalCapabilities CapabilitiesOfTerminal(const EnvironmentLookup& variable);

}  // namespace host
