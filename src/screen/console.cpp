// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The text console's screen operations: the cursor and colour model over
 * the platform's cells, printing by the control-code table, the fitting
 * rule, the line end that scrolls rows 1 to 24 only, and the keyboard poll.
 * When standard output is redirected the text goes there instead of into
 * the cells, while the cursor is tracked all the same. */
#include "screen/console.h"

#include "screen/control_codes.h"
#include "screen/error_places.h"
#include "screen/error_stop.h"
#include "screen/number_text.h"

namespace vq {
namespace {

constexpr int kWindowBottom = 24;
constexpr int kPastTheEnd = pc::kScreenColumns + 1;
constexpr int kTabWidth = 8;

constexpr uint8_t AttributeOf(int foreground, int background) {
  return static_cast<uint8_t>((foreground >= 16 ? 128 : 0) + 16 * (background % 8) +
                              foreground % 16);
}

constexpr bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

Console::Console(pc::Pc& platform) : pc_(platform) {}

void Console::FollowSystemCursor() {
  int row = 1;
  int column = 1;
  pc_.video.GetCursor(row, column);
  row_ = row;
  column_ = column;
}

void Console::Finish() {
  FlushOutput();
  pc_.video.SetCursor(row_, column_ < pc::kScreenColumns ? column_ : pc::kScreenColumns);
  pc_.video.Present();
}

void Console::ScrollIfPending() {
  if (!scroll_pending_) return;
  scroll_pending_ = false;
  pc_.video.ScrollUp(1, kWindowBottom, attribute_);
}

void Console::Emit(const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (output_count_ == static_cast<int>(sizeof output_)) FlushOutput();
    output_[output_count_++] = static_cast<uint8_t>(bytes[i]);
  }
}

void Console::FlushOutput() {
  if (output_count_ == 0) return;
  pc_.process.WriteStdout(output_, output_count_);
  output_count_ = 0;
}

void Console::LineEnd() {
  column_ = 1;
  if (output_redirected_) {
    Emit("\r\n", 2);
    output_line_open_ = false;
    if (row_ < kWindowBottom) ++row_;
    else row_ = kWindowBottom;
    return;
  }
  if (row_ >= kWindowBottom) {
    row_ = kWindowBottom;
    pc_.video.ScrollUp(1, kWindowBottom, attribute_);
  } else {
    ++row_;
  }
}

void Console::PutCharacter(uint8_t character) {
  if (column_ == kPastTheEnd) LineEnd();
  if (output_redirected_) {
    char byte = static_cast<char>(character);
    Emit(&byte, 1);
    output_line_open_ = true;
  } else {
    pc_.video.WriteCell(row_, column_, pc::Cell{character, attribute_});
  }
  ++column_;
}

void Console::Print(uint8_t character) {
  switch (ControlActionOf(character)) {
    case ControlAction::kPrintable:
      PutCharacter(character);
      return;
    case ControlAction::kBell:
      pc_.video.Bell();
      return;
    case ControlAction::kTab:
      do {
        PutCharacter(' ');
      } while ((column_ - 1) % kTabWidth != 0);
      return;
    case ControlAction::kLineEnd:
      LineEnd();
      return;
    case ControlAction::kHome:
      row_ = 1;
      column_ = 1;
      return;
    case ControlAction::kClearWindow:
      if (!output_redirected_) pc_.video.BlankRows(1, kWindowBottom, attribute_);
      row_ = 1;
      column_ = 1;
      return;
    case ControlAction::kRight:
      if (column_ < pc::kScreenColumns) {
        ++column_;
      } else if (row_ < kWindowBottom) {
        ++row_;
        column_ = 1;
      } else {
        column_ = pc::kScreenColumns;
      }
      return;
    case ControlAction::kLeft:
      if (column_ > 1) {
        column_ = column_ > pc::kScreenColumns ? pc::kScreenColumns : column_ - 1;
      } else if (InRange(row_, 2, kWindowBottom)) {
        --row_;
        column_ = pc::kScreenColumns;
      }
      return;
    case ControlAction::kUp:
      if (InRange(row_, 2, kWindowBottom)) --row_;
      return;
    case ControlAction::kDown:
      if (row_ < kWindowBottom) ++row_;
      return;
  }
}

void Console::FitText(TextView text) {
  if (text.empty()) return;
  int columns_left = kPastTheEnd - column_;
  if (static_cast<int>(text.size()) > columns_left && column_ != 1) LineEnd();
}

void Console::PrintText(TextView text) {
  ScrollIfPending();
  FitText(text);
  for (char character : text) Print(static_cast<uint8_t>(character));
}

void Console::Clear() {
  scroll_pending_ = false;
  pc_.video.BlankRows(1, pc::kScreenRows, attribute_);
  row_ = 1;
  column_ = 1;
  Finish();
}

void Console::MoveTo(int16_t row, int16_t column) {
  if (!InRange(row, 1, pc::kScreenRows) || !InRange(column, 1, pc::kScreenColumns)) {
    ErrorStop(*this, kIllegalFunctionCall, place::kMoveTo);
  }
  ScrollIfPending();
  // Redirected text keeps the screen's rows: a move to another row ends
  // the line of text that was being written, so that the words of two rows
  // never run together.
  if (output_redirected_ && output_line_open_ && row != row_) {
    Emit("\r\n", 2);
    output_line_open_ = false;
  }
  row_ = row;
  column_ = column;
  Finish();
}

void Console::SetColour(int16_t foreground) { SetColour(foreground, static_cast<int16_t>(background_)); }

void Console::SetColour(int16_t foreground, int16_t background) {
  if (!InRange(foreground, 0, 31) || !InRange(background, 0, 15)) {
    ErrorStop(*this, kIllegalFunctionCall, place::kSetColour);
  }
  foreground_ = foreground;
  background_ = background;
  attribute_ = AttributeOf(foreground_, background_);
  Finish();
}

void Console::SetColour(int16_t foreground, int16_t background, int16_t border) {
  if (!InRange(foreground, 0, 31) || !InRange(background, 0, 15) || !InRange(border, 0, 15)) {
    ErrorStop(*this, kIllegalFunctionCall, place::kSetColour);
  }
  foreground_ = foreground;
  background_ = background;
  border_ = border;
  attribute_ = AttributeOf(foreground_, background_);
  pc_.video.SetBorder(static_cast<uint8_t>(border_));
  Finish();
}

void Console::Write(TextView text) {
  PrintText(text);
  Finish();
}

void Console::WriteLine(TextView text) {
  PrintText(text);
  LineEnd();
  Finish();
}

void Console::WriteInteger(int32_t value) {
  IntegerString text = IntegerText(value);
  PrintText(text);
  Finish();
}

KeyText Console::PollKey() {
  KeyText key;
  if (input_redirected_) {
    int byte = pc_.process.ReadStdin();
    if (byte < 0) {
      input_ended_ = true;
      return key;
    }
    (void)key.Append(static_cast<char>(byte));  // one of the key's two places
    return key;
  }
  while (pc_.keyboard.KeyPending()) {
    uint16_t word = pc_.keyboard.ReadKey();
    // The break key's entry: dropped, so the break key never ends a wait.
    if (word == 0) continue;
    char character = static_cast<char>(word & 0xFF);
    // At most the key's two places: the appends cannot fail.
    if (character != 0) {
      (void)key.Append(character);
    } else {
      (void)key.Append('\0');
      (void)key.Append(static_cast<char>(word >> 8));
    }
    return key;
  }
  return key;
}

void Console::DiscardTypeAhead() {
  if (input_redirected_) return;
  while (pc_.keyboard.KeyPending()) pc_.keyboard.ReadKey();
}

uint32_t Console::Ticks() { return pc_.clock.Ticks(); }

void Console::Idle(pc::Waiting what, uint32_t ticks) { pc_.clock.Idle(what, ticks); }

void Console::SendToStandardOutput(TextView text) {
  pc_.process.WriteStdout(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

}  // namespace vq
