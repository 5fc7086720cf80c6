// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The system services that come with the console: the command argument,
 * a change of directory, and the time of day as a text. */
#include "screen/console.h"
#include "screen/error_places.h"
#include "screen/error_stop.h"

namespace vq {
namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr int kTailCapacity = 127;

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Into a TimeString, which holds the eight characters it is given.
void AppendTwoDigits(TextBuffer& text, int value) {
  (void)text.Append(static_cast<char>('0' + value / 10));
  (void)text.Append(static_cast<char>('0' + value % 10));
}

}  // namespace

ArgumentText Console::CommandArgument() {
  uint8_t tail[kTailCapacity] = {};
  int count = pc_.process.CommandTail(tail, kTailCapacity);
  if (count > kTailCapacity) count = kTailCapacity;
  ArgumentText argument;
  bool leading = true;
  for (int i = 0; i < count; ++i) {
    if (tail[i] == kCarriageReturn || tail[i] == 0) break;
    // Only the blank counts as leading space; a tab stays as typed.
    if (leading && tail[i] == ' ') continue;
    leading = false;
    // Holds the whole tail (count is at most its capacity): cannot fail.
    (void)argument.Append(UpperCase(static_cast<char>(tail[i])));
  }
  return argument;
}

void Console::ChangeDirectory(TextView path) {
  if (!path_.Assign(path) || !path_.Append('\0')) {
    ErrorStop(*this, kOutOfStringSpace, place::kTextSpace);
  }
  uint16_t result = pc_.dos.ChangeDirectory(path_.Data());
  if (result == 0) return;
  ErrorStop(*this, result == pc::kAccessDenied ? kPathFileAccessError : kPathNotFound,
            place::kChangeDirectory);
}

TimeString Console::TimeText() {
  pc::TimeOfDay now = pc_.clock.Now();
  int hour = now.hour;
  int minute = now.minute;
  int second = now.second;
  if (now.hundredths >= 50) {
    if (++second == 60) {
      second = 0;
      if (++minute == 60) {
        minute = 0;
        if (++hour == 24) hour = 0;
      }
    }
  }
  TimeString text;
  AppendTwoDigits(text, hour);
  (void)text.Append(':');
  AppendTwoDigits(text, minute);
  (void)text.Append(':');
  AppendTwoDigits(text, second);
  return text;
}

}  // namespace vq
