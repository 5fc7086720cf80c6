// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A terminal emulator in the test: libvterm at 80x25 takes the bytes the
// renderer writes and is read back cell by cell, as a user's terminal would
// show them: glyph, colours (as palette indexes, -1 for the terminal's
// default), blinking, and whether the cursor shows.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

#include "host/charset/cp437.h"

namespace vterm_test {

struct ShownCell {
  char32_t glyph = U' ';
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool other = false;  // bold, underline, italic, reverse, strike, a second font
};

class Emulator {
 public:
  Emulator() : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &Emulator::OnProperty;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  ~Emulator() { vterm_free(vt_); }

  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Rows and columns from 1, as the program counts them.
  ShownCell At(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    ShownCell shown;
    shown.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    shown.foreground = PaletteIndex(cell.fg, true);
    shown.background = PaletteIndex(cell.bg, false);
    shown.blink = cell.attrs.blink;
    shown.other = cell.attrs.bold || cell.attrs.underline || cell.attrs.italic ||
                  cell.attrs.reverse || cell.attrs.strike || cell.attrs.font != 0 ||
                  cell.chars[1] != 0 || cell.width != 1;
    return shown;
  }

  // What the terminal shows as rows of glyphs, as screen_test::Glyphs
  // pictures the program's cells, so that a failure shows both side by side.
  std::string Glyphs() const {
    std::string out;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) host::AppendUtf8(out, At(row, column).glyph);
      out += '\n';
    }
    return out;
  }

  void Cursor(int& row, int& column) const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    row = position.row + 1;
    column = position.col + 1;
  }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  // -1 for the default colour; -2 for a colour form the program never sends.
  static int PaletteIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
      return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;
  }

  static int OnProperty(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE) {
      static_cast<Emulator*>(user)->cursor_visible_ = value->boolean != 0;
    }
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
};

}  // namespace vterm_test
