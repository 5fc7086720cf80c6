// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* ErrorStop: the one report of a failure. The line goes out through the
 * system's standard output, as DOS's console device writes it, from where
 * the cursor stands; then, when someone sits at the keyboard, the prompt
 * and one key; then the program's end with a failing exit status. */
#include "screen/error_stop.h"

#include "screen/console.h"
#include "screen/error_messages.h"
#include "screen/error_places.h"
#include "screen/keyboard_wait.h"

namespace vq {
namespace {

// Not 0, so that a script can tell a failure from the normal end.
constexpr uint8_t kFailureStatus = 1;
constexpr int16_t kPromptPause = 3;  // ticks

constexpr TextView kLineEnd = "\r\n";
constexpr TextView kIn = " in ";
constexpr TextView kModule = "module ";
constexpr TextView kProgramName = "VOLQUILL";
constexpr TextView kAtAddress = " at address ";
constexpr TextView kPrompt = "Hit any key to return to system";

// Room for the longest message and the rest of the line: every append to
// one of these fits, so their results are not looked at.
using ErrorLine = Text<96>;

void AppendHex(ErrorLine& line, uint16_t value) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) (void)line.Append(kHexDigits[(value >> shift) & 0xF]);
}

void Send(Console& console, TextView text) { console.SendToStandardOutput(text); }

}  // namespace

void ErrorStop(Console& console, int16_t number, uint16_t place) {
  ErrorLine line;
  for (TextView part : {kLineEnd, ErrorMessage(number), kIn, kModule, kProgramName, kAtAddress}) {
    (void)line.Append(part);
  }
  AppendHex(line, place::kSegment);
  (void)line.Append(':');
  AppendHex(line, place);
  (void)line.Append(kLineEnd);
  Send(console, line);

  if (!console.InputRedirected() && !console.OutputRedirected()) {
    ErrorLine prompt;
    (void)prompt.Append(kLineEnd);
    (void)prompt.Append(kPrompt);
    Send(console, prompt);
    WaitTicks(console, kPromptPause);
    // Only a keyboard is read here (input is not redirected), so the wait
    // ends with a key; the stop ends the program either way.
    (void)WaitForKey(console);
    Send(console, kLineEnd);
  }
  console.FollowSystemCursor();
  console.EndProgram(kFailureStatus);
}

}  // namespace vq
