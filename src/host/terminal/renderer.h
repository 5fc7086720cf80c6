// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Draws the screen model on an ECMA-48 terminal: it remembers what the
// terminal shows and sends only what changed, in the PC's colours as far as
// the terminal has them, with every character as its code page 437 glyph
// (in UTF-8, or in the glyph table's character set). No byte of the
// screen's data is ever sent as itself, so text on the screen cannot drive
// the terminal. Blinking goes as SGR 5, or, where the terminal ignores
// that, as cells that the caller shows and hides in turn. Pure: it returns
// bytes and does no output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal/blink_mode.h"
#include "host/terminal/glyph_table.h"
#include "host/terminal/screen_model.h"
#include "host/terminal/capabilities.h"

namespace host {

struct RenderOptions {
  // What the terminal can do; NO_COLOR makes it one without colours, where
  // only blinking stays.
  TerminalCapabilities terminal;
  BlinkMode blink = BlinkMode::kTerminal;
  // With soft blinking: the half of the blink in which blinking characters
  // show; in the other they are blanks in their background.
  bool blink_shown = true;
  const GlyphTable* glyphs = nullptr;  // nullptr: UTF-8
  int rows = pc::kScreenRows;        // of the screen's rows, those the terminal has
  int columns = pc::kScreenColumns;  // of its columns, likewise
};

// The drawing state of the terminal: SGR colours as PC colour numbers.
struct Pen {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool blink = false;
};

// What the terminal shows, as far as the renderer has told it: the cells as
// drawn (with soft blinking, a hidden character is a blank there).
struct TerminalView {
  ScreenModel::Cells cells{};
  bool known = false;  // false: a full redraw comes next (start, resize, resume)
  int full_clears = 0;  // the model's full clears that the terminal has seen
  bool pen_known = false;
  Pen pen;
  int cursor_row = 0;  // 0: not known
  int cursor_column = 0;
  // The model's row_writes() of each row when it was last drawn, and the
  // half of the soft blink drawn: a row unwritten since, in the same half,
  // is passed over.
  std::array<uint32_t, pc::kScreenRows> row_writes{};
  bool blink_shown = true;
};

// The modes the program draws in, those the terminal has: the cursor
// hidden, autowrap off (so that row 25, column 80 never scrolls the
// terminal).
std::string EnterModes(const TerminalCapabilities& terminal);
// Their undoing at the end: attributes reset, autowrap on, cursor shown.
std::string LeaveModes(const TerminalCapabilities& terminal);
// Both for the xterm subset, as constants for a signal handler's write(2).
inline constexpr std::string_view kEnterModes = "\x1b[?25l\x1b[?7l";
inline constexpr std::string_view kLeaveModes = "\x1b[0m\x1b[?7h\x1b[?25h";

// The bytes that bring the terminal from what view says it shows to the
// model: on an unknown view the modes and a clear first, after a full clear
// of the model a clear of the whole window in that attribute's background,
// then the cells that look different (but the bottom right one where
// writing it would scroll), then the cursor to the model's cursor. view is
// updated to match.
std::string RenderFrame(TerminalView& view, const ScreenModel& model, const RenderOptions& options);

}  // namespace host
