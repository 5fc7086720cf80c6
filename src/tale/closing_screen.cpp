// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The closing screen as one table of rows: the punctuation in red, the
 * names and the telephone digits in bright white. */
#include "tale/closing_screen.h"

#include "screen/console.h"
#include "tale/maker.h"
#include "tale/screen_rows.h"

namespace vq {
namespace {

constexpr int16_t kRed = 4;
constexpr int16_t kBrightWhite = 15;
constexpr TextView kExclamation = "!";

constexpr PlainRow kClosingScreen[] = {
    {2, 1, kRed, "Thanks for trying ", kSameLine},
    {2, kFollows, kBrightWhite, kMakerName, kSameLine},
    {2, kFollows, kRed, kExclamation, kLineEnd},
    {3, 1, kRed, "Call our support BBS ", kSameLine},
    {3, kFollows, kBrightWhite, kBoardName, kSameLine},
    {3, kFollows, kRed, " at: (", kSameLine},
    {3, kFollows, kBrightWhite, kBoardAreaCode, kSameLine},
    {3, kFollows, kRed, ") ", kSameLine},
    {3, kFollows, kBrightWhite, kBoardExchange, kSameLine},
    {3, kFollows, kRed, "-", kSameLine},
    {3, kFollows, kBrightWhite, kBoardLine, kSameLine},
    {3, kFollows, kRed, kExclamation, kLineEnd},
    {4, 1, kRed, "", kLineEnd},
};

}  // namespace

void ShowClosingScreen(Console& console) {
  console.Clear();
  console.SetColour(kRed, 0, 0);
  WriteRows(console, kClosingScreen);
}

}  // namespace vq
