// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Who makes blinking text blink. Most terminals blink SGR 5 themselves;
// a few drop it (kitty, Alacritty, iTerm2 unless its profile allows
// blinking), and there the program blinks the cells itself: shown, then
// blanks in their background, in time with the PC's blink. Which terminal
// it is comes from the environment it leaves for its programs.
#pragma once

#include <cstdint>

#include "host/terminal/environment_lookup.h"

namespace host {

enum class BlinkMode : uint8_t {
  kTerminal,  // SGR 5: the terminal blinks
  kSoft,      // the program blinks the cells
  kOff,       // blinking cells shown steady
};

// VOLQUILL_BLINK=terminal|soft|off decides; otherwise the terminal's own
// variables (TERM, TERM_PROGRAM, KITTY_WINDOW_ID, ...). Inside tmux or
// screen the outer terminal is unknown, and they pass SGR 5 on. Where none
// of them tells, terminal_blinks does: whether the terminal's description
// knows the blink attribute.
BlinkMode ChooseBlinkMode(const EnvironmentLookup& variable, bool terminal_blinks = true);

}  // namespace host
