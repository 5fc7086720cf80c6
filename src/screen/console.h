// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The text console: the 25x80 cell model with its cursor and colours, the
 * operations that every screen of the program writes through, and the few
 * system services that come with it (command argument, directory change,
 * time of day, random numbers, number texts). It sits on the platform
 * interface of src/pc and is the only part of the core that touches video,
 * keyboard, clock and process services directly; it hands none of them
 * out. */
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "screen/critical_errors.h"
#include "text/text.h"

namespace vq {

// A line of the command tail: at most 127 bytes.
using ArgumentText = Text<127>;
// A keystroke as PollKey gives it: empty, one character, or NUL and a scan code.
using KeyText = Text<2>;
// hh:mm:ss
using TimeString = Text<8>;
// NumberText's result: sign, up to 17 digits, point, D, exponent sign and digits.
using NumberString = Text<32>;

class Console {
 public:
  explicit Console(pc::Pc& platform);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Start-up, before the driver runs: version check, critical-error
  // handler, screen takeover, redirection, break checking.
  void StartUp();
  // The normal end: cursor shown, vectors and break checking restored, exit.
  [[noreturn]] void EndProgram(uint8_t status);

  void Clear();
  void MoveTo(int16_t row, int16_t column);
  void SetColour(int16_t foreground);
  void SetColour(int16_t foreground, int16_t background);
  void SetColour(int16_t foreground, int16_t background, int16_t border);
  void Write(TextView text);
  void WriteLine(TextView text);
  // 32-bit so that census counts of a large host directory never wrap;
  // the format is the console's: sign character, digits, one blank.
  void WriteInteger(int32_t value);
  // At the end of redirected input: an empty key, and InputEnded() from
  // then on; what that end means is the caller's to decide.
  KeyText PollKey();
  // Drops every keystroke waiting in the keyboard's queue; redirected input
  // has no queue to empty (its bytes are the keys).
  void DiscardTypeAhead();
  // The tick counter, and the platform's idle between two readings of it.
  uint32_t Ticks();
  void Idle(pc::Waiting what, uint32_t ticks);
  // Straight to the system's standard output, as DOS's console device
  // writes it: the error stop's lines.
  void SendToStandardOutput(TextView text);

  ArgumentText CommandArgument();
  // Makes the path current on the drive it names; 75 or 76 when refused.
  void ChangeDirectory(TextView path);
  TimeString TimeText();
  void SeedRandom(double value);
  float Random();
  // The whole part of Random() times factor, the product rounded to single
  // precision as the FPU rounds a single result. Worked out in integers so
  // that every build draws the same numbers.
  int16_t RandomWhole(int16_t factor);

  // State, read by tests and by the program's own end.
  int Row() const { return row_; }
  int Column() const { return column_; }
  uint8_t Attribute() const { return attribute_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  uint32_t RandomState() const { return random_state_; }
  bool InputRedirected() const { return input_redirected_; }
  bool OutputRedirected() const { return output_redirected_; }
  bool InputEnded() const { return input_ended_; }
  // The version that start-up read: major in the high byte, minor in the low.
  uint16_t DosVersion() const { return dos_version_; }

  // The error screen goes out through the system's console device, which
  // moves the cursor on its own; the console takes the cursor from there.
  void FollowSystemCursor();

 private:
  // What printing one character does, by the control-code table.
  void Print(uint8_t character);
  void PrintText(TextView text);
  void PutCharacter(uint8_t character);
  void LineEnd();
  void FitText(TextView text);
  void ScrollIfPending();
  void Emit(const char* bytes, int count);
  void FlushOutput();
  // Every operation ends here: the hardware cursor follows the console's,
  // and the operation's effect reaches the display at once.
  void Finish();

  // The helpers above are free to change; these fields are the model that
  // the state accessors and the tests read.
  pc::Pc& pc_;
  int row_ = 1;
  int column_ = 1;  // 81 is the past-the-end state
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  uint8_t attribute_ = 7;
  uint32_t random_state_ = 0x050000;
  bool input_redirected_ = false;
  bool output_redirected_ = false;
  bool break_checking_at_start_ = false;
  bool input_ended_ = false;

  uint16_t dos_version_ = 0;
  // The system's cursor stood on row 25 at start: the first screen
  // operation scrolls the text window once.
  bool scroll_pending_ = false;
  CriticalStop critical_stop_{*this};
  // A path handed to the system needs its NUL.
  Text<pc::kCurrentDirectoryCapacity + 2> path_;
  // Redirected output of one operation, sent in as few writes as it takes.
  uint8_t output_[128] = {};
  int output_count_ = 0;
  // Redirected: characters went out since the last line end.
  bool output_line_open_ = false;
};

NumberString NumberText(double value);
// The first 8 bytes as a little-endian IEEE 754 double; error 5 when shorter.
double TextAsDouble(Console& console, TextView text);

}  // namespace vq
