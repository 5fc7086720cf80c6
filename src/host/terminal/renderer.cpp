// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/renderer.h"

#include <algorithm>
#include <array>

#include "host/charset/cp437.h"

namespace host {
namespace {

// The PC's colour order (blue 1, green 2, cyan 3, red 4, ...) in ANSI's
// (red 1, green 2, yellow 3, blue 4, ...).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

int ForegroundCode(uint8_t colour) {
  return colour < 8 ? 30 + kAnsiColour[colour] : 90 + kAnsiColour[colour - 8];
}
int BackgroundCode(uint8_t colour) { return 40 + kAnsiColour[colour]; }

Pen PenOf(uint8_t attribute) {
  return Pen{static_cast<uint8_t>(attribute & 0x0F), static_cast<uint8_t>((attribute >> 4) & 7),
             (attribute & 0x80) != 0};
}

// A blank shows only its background: its foreground and blinking are
// invisible (a PC blinks the character, not the cell).
bool IsBlank(pc::Cell cell) { return Cp437ToUnicode(cell.character) == U' '; }

bool Coloured(const RenderOptions& options) { return options.terminal.colours >= 8; }

// The cell as the terminal is to draw it: with 8 colours the dark ones
// stand for the bright (bold would change the font on many terminals);
// blinking stays only when the terminal does it; soft blinking blanks the
// character in its hidden half.
pc::Cell AsDrawn(pc::Cell cell, const RenderOptions& options) {
  if (options.terminal.colours < 16) cell.attribute &= 0xF7;
  if ((cell.attribute & 0x80) == 0 || options.blink == BlinkMode::kTerminal) return cell;
  cell.attribute &= 0x7F;
  if (options.blink == BlinkMode::kSoft && !options.blink_shown) cell.character = ' ';
  return cell;
}

bool LooksAlike(pc::Cell shown, pc::Cell wanted, const RenderOptions& options) {
  bool blank = IsBlank(wanted);
  if (blank != IsBlank(shown)) return false;
  if (!blank && Cp437ToUnicode(shown.character) != Cp437ToUnicode(wanted.character)) return false;
  Pen a = PenOf(shown.attribute), b = PenOf(wanted.attribute);
  if (blank) return !Coloured(options) || a.background == b.background;
  if (a.blink != b.blink) return false;
  return !Coloured(options) || (a.foreground == b.foreground && a.background == b.background);
}

void AppendNumber(std::string& out, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) out += digits[--count];
}

class Frame {
 public:
  Frame(TerminalView& view, const RenderOptions& options) : view_(view), options_(options) {}

  std::string& bytes() { return out_; }

  // The SGR that makes the terminal draw cell as it looks; for a blank
  // only the background matters, so the rest of the pen stays.
  void UsePenFor(pc::Cell cell) {
    Pen want = PenOf(cell.attribute);
    bool blank = IsBlank(cell);
    if (!view_.pen_known) {
      out_ += "\x1b[0";
      if (Coloured(options_)) {
        out_ += ';';
        AppendNumber(out_, ForegroundCode(want.foreground));
        out_ += ';';
        AppendNumber(out_, BackgroundCode(want.background));
      }
      if (want.blink) out_ += ";5";
      out_ += 'm';
      view_.pen = want;
      view_.pen_known = true;
      return;
    }
    Pen& pen = view_.pen;
    if (blank) {
      want.foreground = pen.foreground;
      want.blink = pen.blink;
    }
    if (!Coloured(options_)) {
      if (want.blink != pen.blink) out_ += want.blink ? "\x1b[5m" : "\x1b[0m";
      pen.blink = want.blink;
      return;
    }
    std::string parameters;
    auto add = [&parameters](int code) {
      if (!parameters.empty()) parameters += ';';
      AppendNumber(parameters, code);
    };
    if (want.foreground != pen.foreground) add(ForegroundCode(want.foreground));
    if (want.background != pen.background) add(BackgroundCode(want.background));
    if (want.blink != pen.blink) add(want.blink ? 5 : 25);
    if (!parameters.empty()) out_ += "\x1b[" + parameters + "m";
    pen = want;
  }

  void MoveTo(int row, int column) {
    if (view_.cursor_row == row && view_.cursor_column == column) return;
    out_ += "\x1b[";
    if (view_.cursor_row == row && view_.cursor_column != 0 && view_.cursor_column < column) {
      if (column - view_.cursor_column > 1) AppendNumber(out_, column - view_.cursor_column);
      out_ += 'C';
    } else {
      if (row > 1 || column > 1) AppendNumber(out_, row);
      if (column > 1) {
        out_ += ';';
        AppendNumber(out_, column);
      }
      out_ += 'H';
    }
    view_.cursor_row = row;
    view_.cursor_column = column;
  }

  void ClearWindow(uint8_t attribute) {
    pc::Cell blank = AsDrawn({' ', attribute}, options_);
    UsePenFor(blank);
    out_ += "\x1b[2J";
    for (auto& row : view_.cells) row.fill(blank);
  }

  void Put(int row, int column, pc::Cell cell) {
    MoveTo(row, column);
    UsePenFor(cell);
    if (options_.glyphs) {
      out_ += (*options_.glyphs)[cell.character];
    } else {
      AppendUtf8(out_, Cp437ToUnicode(cell.character));
    }
    view_.cells[row - 1][column - 1] = cell;
    // At the last column the cursor stays or moves on, by terminal: not known.
    view_.cursor_column = column < std::min(options_.columns, pc::kScreenColumns) ? column + 1 : 0;
    if (view_.cursor_column == 0) view_.cursor_row = 0;
  }

 private:
  TerminalView& view_;
  const RenderOptions& options_;
  std::string out_;
};

}  // namespace

std::string EnterModes(const TerminalCapabilities& terminal) {
  std::string bytes;
  if (terminal.hide_cursor) bytes += "\x1b[?25l";
  if (terminal.autowrap_off) bytes += "\x1b[?7l";
  return bytes;
}

std::string LeaveModes(const TerminalCapabilities& terminal) {
  std::string bytes = "\x1b[0m";
  if (terminal.autowrap_off) bytes += "\x1b[?7h";
  if (terminal.hide_cursor) bytes += "\x1b[?25h";
  return bytes;
}

std::string RenderFrame(TerminalView& view, const ScreenModel& model, const RenderOptions& options) {
  Frame frame(view, options);
  int rows = std::clamp(options.rows, 0, pc::kScreenRows);
  int columns = std::clamp(options.columns, 0, pc::kScreenColumns);

  if (!view.known) {
    frame.bytes() += EnterModes(options.terminal);
    view.pen_known = false;
    view.cursor_row = view.cursor_column = 0;
  }
  bool every_row = !view.known || view.blink_shown != options.blink_shown;
  if (!view.known || view.full_clears != model.full_clears()) {
    frame.ClearWindow(model.full_clears() > 0 ? model.full_clear_attribute() : 7);
    view.full_clears = model.full_clears();
    view.known = true;
    every_row = true;
  }
  view.blink_shown = options.blink_shown;
  for (int row = 1; row <= rows; ++row) {
    if (!every_row && view.row_writes[row - 1] == model.row_writes(row)) continue;
    view.row_writes[row - 1] = model.row_writes(row);
    for (int column = 1; column <= columns; ++column) {
      if (options.terminal.last_cell_scrolls && row == rows && column == columns) continue;
      pc::Cell wanted = AsDrawn(model.at(row, column), options);
      const pc::Cell shown = view.cells[row - 1][column - 1];
      // Most cells of most frames are as shown: the exact test first.
      if (shown != wanted && !LooksAlike(shown, wanted, options)) {
        frame.Put(row, column, wanted);
      }
    }
  }
  if (rows > 0 && columns > 0) {
    frame.MoveTo(std::min(model.cursor_row(), rows), std::min(model.cursor_column(), columns));
  }
  return std::move(frame.bytes());
}

}  // namespace host
