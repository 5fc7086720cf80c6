// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The closing screen as one table of pieces: the punctuation in red, the
 * names and the telephone digits in bright white. */
#include "tale/closing_screen.h"

#include "screen/console.h"
#include "tale/maker.h"
#include "tale/text_rows.h"

namespace vq {
namespace {

constexpr int16_t kRed = 4;
constexpr int16_t kBrightWhite = 15;
constexpr TextView kExclamation = "!";

constexpr TextRow kClosingScreen[] = {
    {2, 1, kRed, "Thanks for trying ", false},
    {kFollows, kFollows, kBrightWhite, kMakerName, false},
    {kFollows, kFollows, kRed, kExclamation, true},
    {3, 1, kRed, "Call our support BBS ", false},
    {kFollows, kFollows, kBrightWhite, kBoardName, false},
    {kFollows, kFollows, kRed, " at: (", false},
    {kFollows, kFollows, kBrightWhite, kBoardAreaCode, false},
    {kFollows, kFollows, kRed, ") ", false},
    {kFollows, kFollows, kBrightWhite, kBoardExchange, false},
    {kFollows, kFollows, kRed, "-", false},
    {kFollows, kFollows, kBrightWhite, kBoardLine, false},
    {kFollows, kFollows, kRed, kExclamation, true},
    {4, 1, kRed, "", true},
};

}  // namespace

void ShowClosingScreen(Console& console) {
  console.Clear();
  console.SetColour(kRed, 0, 0);
  for (const TextRow& piece : kClosingScreen) WriteTextRow(console, piece);
}

}  // namespace vq
