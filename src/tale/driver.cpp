// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's one fixed sequence, from start-up to the end: the title
 * screen and its pause, the survey, the two pages with a key wait after
 * each, the return to the drive and directory of the start, the closing
 * screen. It decides nothing; each step is a call. Redirected input that
 * ends while a page waits ends the run there, after the same return. */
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
  blanks.Fill(' ', kWaitLineWidth);
  console.SetColour(kGreen, 0, 0);
  console.MoveTo(kWaitLineRow, 1);
  console.WriteLine(blanks);
}

void DrawPageFrame(Console& console, TaleState& tale) {
  tale.box = kPageFrame;
  DrawDoubleFrame(console, tale.box);
}

// While the pages wait, the end of redirected input is a normal end, and a
// normal end leaves DOS at the drive and directory of the start. Only
// there: an error stop's own key wait leaves them as the stop found them.
class RestoreAtInputEnd final : public InputEndAction {
 public:
  RestoreAtInputEnd(Console& console, DosRoutines& routines, DriveContext& drive)
      : console_(console), routines_(routines), drive_(drive) {}

  void BeforeEnd() override { RestoreDriveContext(console_, routines_, drive_); }

 private:
  Console& console_;
  DosRoutines& routines_;
  DriveContext& drive_;
};

}  // namespace

void RunVolquill(pc::Pc& platform) {
  Console console(platform);
  DosRoutines routines{platform.dos};
  TaleState tale;
  console.StartUp();
  ShowOpeningScreen(console);
  console.Clear();
  ShowTitleBanner(console, tale.box);
  ShowWaitLine(console);
  tale.pause_count = 2;
  WaitSeconds(console, tale.pause_count);
  SetUpDriveContext(console, routines, tale.drive);
  ShowActiveDrive(console, tale.drive.active_drive);
  HoldAtWaitLine(console);
  tale.capacity = MeasureCapacity(routines, tale.drive);
  tale.census = TakeCensus(routines);
  EraseWaitLine(console);
  DrawPageFrame(console, tale);
  RestoreAtInputEnd restore_at_input_end(console, routines, tale.drive);
  console.SetInputEndAction(&restore_at_input_end);
  TellPageOne(console, tale.drive, tale.census);
  WaitForKey(console);
  TellPageTwo(console, tale.drive, tale.census, tale.capacity, tale.pause_count);
  WaitForKey(console);
  console.SetInputEndAction(nullptr);
  console.SetColour(kRed, 0, 0);
  RestoreDriveContext(console, routines, tale.drive);
  ShowClosingScreen(console);
  console.EndProgram(0);
}

}  // namespace vq
