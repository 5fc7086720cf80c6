// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The title banner: three frames, each followed by the rows of text it
 * holds. Every frame is green; the texts set their colour only where it
 * changes, so "By: " follows the second frame in the frame's own green. */
#include "tale/title_banner.h"

#include "screen/console.h"
#include "tale/maker.h"
#include "tale/screen_rows.h"

namespace vq {
namespace {

constexpr int16_t kFrameColour = 2;
constexpr int16_t kGreen = 2;
constexpr int16_t kLightGreen = 10;

constexpr BoxSpec kTitleFrame{1, 3, 1, 15};
constexpr PlainRow kTitle[] = {
    {2, 3, kLightGreen, "Realm Quill", kLineEnd},
};

constexpr BoxSpec kMakerFrame{1, 3, 17, 45};
constexpr PlainRow kMakerLine[] = {
    {2, 19, kGreen, "By: ", kSameLine},
    {2, kFollows, kLightGreen, kMakerName, kSameLine},
    {2, kFollows, kGreen, kMakerNotice, kLineEnd},
};

// Its text comes once the drive is known (ShowActiveDrive).
constexpr BoxSpec kDriveFrame{1, 3, 57, 79};

constexpr PlainRow kActiveDriveLabel = {2, 59, kGreen, "Active Drive:  ", kSameLine};
constexpr int16_t kActiveDriveColour = kLightGreen;

void DrawBannerFrame(Console& console, const BoxSpec& place) {
  console.SetColour(kFrameColour, 0, 0);
  DrawSingleFrame(console, place);
}

}  // namespace

void ShowTitleBanner(Console& console) {
  DrawBannerFrame(console, kTitleFrame);
  WriteRows(console, kTitle);
  DrawBannerFrame(console, kMakerFrame);
  WriteRows(console, kMakerLine);
  DrawBannerFrame(console, kDriveFrame);
}

void ShowActiveDrive(Console& console, TextView active_drive) {
  const PlainRow rows[] = {
      kActiveDriveLabel,
      {2, kFollows, kActiveDriveColour, active_drive, kLineEnd},
  };
  console.SetColour(kActiveDriveLabel.colour, 0, 0);
  WriteRows(console, rows);
}

}  // namespace vq
