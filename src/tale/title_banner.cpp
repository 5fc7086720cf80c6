// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The title banner as a table of frames and texts, in output order. Every
 * frame is green; the texts set their colour only where it changes, so
 * "By: " follows the second frame in the frame's own green. */
#include "tale/title_banner.h"

#include "screen/console.h"
#include "tale/maker.h"
#include "tale/text_rows.h"

namespace vq {
namespace {

constexpr int16_t kFrameColour = 2;
constexpr int16_t kGreen = 2;
constexpr int16_t kLightGreen = 10;

struct BannerStep {
  bool frame;
  BoxSpec box;
  TextRow text;
};

constexpr BannerStep Frame(int16_t top, int16_t bottom, int16_t left, int16_t right) {
  return {true, {top, bottom, left, right}, {}};
}

constexpr BannerStep Piece(TextRow text) { return {false, {}, text}; }

constexpr BannerStep kBanner[] = {
    Frame(1, 3, 1, 15),
    Piece({2, 3, kLightGreen, "Realm Quill", true}),
    Frame(1, 3, 17, 45),
    Piece({2, 19, kGreen, "By: ", false}),
    Piece({kFollows, kFollows, kLightGreen, kMakerName, false}),
    Piece({kFollows, kFollows, kGreen, kMakerNotice, true}),
    Frame(1, 3, 57, 79),
};

constexpr TextRow kActiveDriveLabel = {2, 59, kGreen, "Active Drive:  ", false};
constexpr int16_t kActiveDriveColour = kLightGreen;

}  // namespace

void ShowTitleBanner(Console& console, BoxSpec& box) {
  for (const BannerStep& step : kBanner) {
    if (step.frame) {
      console.SetColour(kFrameColour, 0, 0);
      box = step.box;
      DrawSingleFrame(console, box);
    } else {
      WriteTextRow(console, step.text);
    }
  }
}

void ShowActiveDrive(Console& console, TextView active_drive) {
  console.SetColour(kActiveDriveLabel.colour, 0, 0);
  WriteTextRow(console, kActiveDriveLabel);
  WriteTextRow(console, {kFollows, kFollows, kActiveDriveColour, active_drive, true});
}

}  // namespace vq
