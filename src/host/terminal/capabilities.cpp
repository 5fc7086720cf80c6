// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/capabilities.h"

#include <string_view>

#include "host/terminal/terminfo.h"
#include "host/terminal/terminfo_database.h"

namespace host {
namespace {

bool Holds(const TerminfoEntry& entry, TerminfoString string, std::string_view form) {
  const std::string* value = entry.Get(string);
  return value != nullptr && value->find(form) != std::string::npos;
}

}  // namespace

TerminalCapabilities CapabilitiesOf(const TerminfoEntry& entry) {
  TerminalCapabilities capabilities;
  capabilities.colours = entry.Get(TerminfoNumber::kMaxColors).value_or(0);
  capabilities.hide_cursor = Holds(entry, TerminfoString::kCursorInvisible, "\x1b[?25l") &&
                             Holds(entry, TerminfoString::kCursorNormal, "\x1b[?25h");
  capabilities.autowrap_off = Holds(entry, TerminfoString::kExitAmMode, "\x1b[?7l") &&
                              Holds(entry, TerminfoString::kEnterAmMode, "\x1b[?7h");
  capabilities.blink = Holds(entry, TerminfoString::kEnterBlinkMode, "\x1b[5m");
  capabilities.last_cell_scrolls = !capabilities.autowrap_off &&
                                   entry.Has(TerminfoFlag::kAutoRightMargin) &&
                                   !entry.Has(TerminfoFlag::kEatNewlineGlitch);
  return capabilities;
}

TerminalCapabilities CapabilitiesOfTerminal(const EnvironmentLookup& variable) {
  const char* term = variable("TERM");
  if (term == nullptr) return kXtermSubset;
  std::optional<TerminfoEntry> entry = FindTerminfo(term, variable);
  return entry ? CapabilitiesOf(*entry) : kXtermSubset;
}

}  // namespace host
