// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's one fixed sequence, from start-up to the end: the title
 * screen and its pause, the survey, the two pages with a key wait after
 * each, the return to the drive and directory of the start, the closing
 * screen. Each step is a call; the one thing it decides is that redirected
 * input ending while a page waits ends the run there, after the same
 * return. */
#include "tale/driver.h"

#include "dos/dos_services.h"
#include "screen/console.h"
#include "screen/frames.h"
#include "screen/keyboard_wait.h"
#include "tale/opening_screen.h"
#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"
#include "tale/closing_screen.h"
#include "tale/page_one.h"
#include "tale/page_two.h"
#include "tale/tale_state.h"
#include "tale/title_banner.h"

namespace vq {
namespace {

constexpr TextView kWaitLine = "Please wait while I scan the 'book' I'm going to read....";
constexpr int16_t kWaitLineRow = 11;
constexpr int16_t kWaitLineColumn = 11;
constexpr int16_t kWaitLineColour = 23;
constexpr int kWaitLineWidth = 79;
constexpr int16_t kGreen = 2;
constexpr int16_t kRed = 4;
constexpr BoxSpec kPageFrame = {4, 22, 1, 79};
constexpr int16_t kTitlePauseSeconds = 2;

void ShowWaitLine(Console& console) {
  console.MoveTo(kWaitLineRow, kWaitLineColumn);
  console.SetColour(kWaitLineColour, 0, 0);
  console.WriteLine(kWaitLine);
}

// The cursor waits at the start of the blinking line while the survey runs.
void HoldAtWaitLine(Console& console) {
  console.MoveTo(kWaitLineRow, kWaitLineColumn);
  console.SetColour(kWaitLineColour, 0, 0);
}

void EraseWaitLine(Console& console) {
  Text<kWaitLineWidth> blanks;
  (void)blanks.Fill(' ', kWaitLineWidth);  // the text's own width: cannot fail
  console.SetColour(kGreen, 0, 0);
  console.MoveTo(kWaitLineRow, 1);
  console.WriteLine(blanks);
}


// While the pages wait, the end of redirected input is a normal end, and a
// normal end leaves DOS at the drive and directory of the start.
void WaitForPageKey(Console& console, DosRoutines& routines, DriveContext& drive) {
  if (WaitForKey(console) == KeyWait::kKey) return;
  RestoreDriveContext(console, routines, drive);
  console.EndProgram(0);
}

}  // namespace

void RunVolquill(pc::Pc& platform) {
  Console console(platform);
  DosRoutines routines{platform.dos};
  TaleState tale;
  console.StartUp();
  ShowOpeningScreen(console);
  console.Clear();
  ShowTitleBanner(console);
  ShowWaitLine(console);
  WaitSeconds(console, kTitlePauseSeconds);
  SetUpDriveContext(console, routines, tale.drive);
  ShowActiveDrive(console, tale.drive.active_drive);
  HoldAtWaitLine(console);
  tale.capacity = MeasureCapacity(routines, tale.drive);
  tale.census = TakeCensus(routines);
  EraseWaitLine(console);
  DrawDoubleFrame(console, kPageFrame);
  TellPageOne(console, tale.drive, tale.census);
  WaitForPageKey(console, routines, tale.drive);
  TellPageTwo(console, tale.drive, tale.census, tale.capacity);
  WaitForPageKey(console, routines, tale.drive);
  console.SetColour(kRed, 0, 0);
  RestoreDriveContext(console, routines, tale.drive);
  ShowClosingScreen(console);
  console.EndProgram(0);
}

}  // namespace vq
