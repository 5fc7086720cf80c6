// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Start-up and the two ends: the version check, the screen taken over as
// the system left it, break checking and the critical-error handler given
// back; ErrorStop's line, prompt and key, and the critical-error table.
#include <gtest/gtest.h>

#include <string>

#include "screen/console.h"
#include "screen/console_rig.h"
#include "screen/critical_errors.h"
#include "screen/error_stop.h"

namespace {

using rig::ConsoleRig;

TEST(StartUp, VersionCheck) {
  struct {
    uint16_t version;
    bool runs;
    std::string output;
  } cases[] = {
      {0x0100, false, ""},
      {0x0114, false, ""},
      {0x0200, false, "\r\nRequires DOS 2.10 or later\r\n"},
      {0x0209, false, "\r\nRequires DOS 2.10 or later\r\n"},
      {0x020A, true, ""},
      {0x0300, true, ""},
      {0x0500, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version);
    ConsoleRig rig;
    rig.platform.process.set_version(c.version);
    rig.platform.process.set_stdout_redirected(true);
    bool ended = false;
    int status = -1;
    try {
      rig.Start();
    } catch (const fake::ProgramExit& exit) {
      ended = true;
      status = exit.status;
    }
    EXPECT_EQ(ended, !c.runs);
    if (ended) {
      EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(rig.platform.process.stdout_bytes(), c.output);
    EXPECT_EQ(rig.dos.handler() != nullptr, c.runs);
  }
}

TEST(StartUp, TakesOverTheScreenAsItIs) {
  ConsoleRig rig;
  rig.FillRows();
  rig.platform.screen.SetCursor(9, 33);
  rig.platform.screen.SetBorder(6);
  rig.Start();
  EXPECT_EQ(rig.console.Row(), 9);
  EXPECT_EQ(rig.console.Column(), 33);
  EXPECT_EQ(rig.console.Attribute(), 0x07);
  EXPECT_EQ(rig.platform.screen.border(), 0);
  EXPECT_FALSE(rig.platform.screen.cursor_visible());
  EXPECT_FALSE(rig.platform.process.BreakChecking());
  EXPECT_NE(rig.dos.handler(), nullptr);
  EXPECT_EQ(rig.Row(9), std::string(80, 'I'));
}

TEST(StartUp, ACursorOnRow25MovesTo24AndTheFirstWriteScrollsOnce) {
  ConsoleRig rig;
  rig.FillRows();
  rig.platform.screen.SetCursor(25, 7);
  rig.Start();
  EXPECT_EQ(rig.console.Row(), 24);
  EXPECT_EQ(rig.console.Column(), 7);
  rig.console.Write("z");
  EXPECT_EQ(rig.Row(1), std::string(80, 'B'));
  EXPECT_EQ(rig.Row(24), std::string(6, ' ') + "z" + std::string(73, ' '));
  EXPECT_EQ(rig.Row(25), std::string(80, 'Y'));
  rig.console.Write("z");
  EXPECT_EQ(rig.Row(1), std::string(80, 'B'));
}

TEST(StartUp, RedirectionIsReadOnce) {
  ConsoleRig rig;
  rig.platform.process.set_stdin_redirected(true);
  rig.Start();
  EXPECT_TRUE(rig.console.InputRedirected());
  EXPECT_FALSE(rig.console.OutputRedirected());
}

TEST(EndProgram, GivesEverythingBack) {
  for (bool break_checking : {true, false}) {
    SCOPED_TRACE(break_checking);
    ConsoleRig rig;
    rig.platform.process.SetBreakChecking(break_checking);
    rig.Start();
    rig.console.MoveTo(6, 1);
    rig.console.Write(std::string(80, 'e'));
    EXPECT_EQ(rig.Run([&] { rig.console.EndProgram(0); }), 0);
    EXPECT_TRUE(rig.platform.screen.cursor_visible());
    EXPECT_EQ(rig.platform.screen.cursor_row(), 6);
    EXPECT_EQ(rig.platform.screen.cursor_column(), 80);
    EXPECT_EQ(rig.platform.process.BreakChecking(), break_checking);
    EXPECT_EQ(rig.dos.handler(), nullptr);
    // The screen keeps its contents.
    EXPECT_EQ(rig.Row(6), std::string(80, 'e'));
  }
}

TEST(ErrorStop, LineBelowTheCursorThenThePromptAndOneKey) {
  ConsoleRig rig;
  rig.Start();
  rig.FillRows();
  rig.console.MoveTo(11, 11);
  rig.platform.keyboard.Press('t');  // typed ahead: thrown away
  EXPECT_EQ(rig.Run([&] { vq::ErrorStop(rig.console, 71, 0x0ABC); }), 1);
  // The error text keeps the colours of the cells it overwrites.
  std::string line = "Disk not ready in module VOLQUILL at address 1E4A:0ABC";
  EXPECT_EQ(rig.Row(12), line + std::string(80 - line.size(), 'L'));
  EXPECT_EQ(rig.Row(13), std::string(80, 'M'));
  std::string prompt = "Hit any key to return to system";
  EXPECT_EQ(rig.Row(14), prompt + std::string(80 - prompt.size(), 'N'));
  EXPECT_EQ(rig.Row(11), std::string(80, 'K'));
  ASSERT_EQ(rig.platform.key_waits.size(), 1u);
  // The prompt stood on the screen while the program waited for the key.
  EXPECT_EQ(rig.platform.key_waits[0].cells[13][0].character, 'H');
  EXPECT_EQ(rig.platform.keyboard.pending(), 0u);
  EXPECT_EQ(rig.platform.keyboard.read_count(), 2u);
  EXPECT_GT(rig.platform.key_waits[0].ticks, 0u);
  // The program ends with the cursor where the error text left it, shown.
  EXPECT_EQ(rig.platform.screen.cursor_row(), 15);
  EXPECT_EQ(rig.platform.screen.cursor_column(), 1);
  EXPECT_TRUE(rig.platform.screen.cursor_visible());
  EXPECT_EQ(rig.dos.handler(), nullptr);
}

TEST(ErrorStop, NoPromptWhenAStreamIsRedirected) {
  struct {
    bool input;
    bool output;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "input " << c.input << ", output " << c.output);
    ConsoleRig rig;
    rig.platform.process.set_stdin_redirected(c.input);
    rig.platform.process.set_stdout_redirected(c.output);
    rig.Start();
    rig.console.MoveTo(11, 11);
    EXPECT_EQ(rig.Run([&] { vq::ErrorStop(rig.console, 999, 0x0001); }), 1);
    std::string line = "\r\nUnprintable error in module VOLQUILL at address 1E4A:0001\r\n";
    if (c.output) {
      EXPECT_EQ(rig.platform.process.stdout_bytes(), line);
    } else {
      EXPECT_EQ(rig.Row(12).substr(0, line.size() - 4), line.substr(2, line.size() - 4));
      EXPECT_EQ(rig.Row(14), std::string(80, ' '));
    }
    EXPECT_TRUE(rig.platform.key_waits.empty());
    EXPECT_EQ(rig.platform.clock.tick_idles(), 0u);
  }
}

TEST(ErrorStop, OnRow25TheWholeScreenScrolls) {
  ConsoleRig rig;
  rig.Start();
  rig.FillRows();
  rig.console.MoveTo(25, 40);
  EXPECT_EQ(rig.Run([&] { rig.console.MoveTo(30, 1); }), 1);
  // Four line ends on row 25 moved all 25 rows up four times.
  EXPECT_EQ(rig.Row(1), std::string(80, 'E'));
  EXPECT_EQ(rig.Row(22).substr(0, 21), "Illegal function call");
  EXPECT_EQ(rig.Row(24).substr(0, 31), "Hit any key to return to system");
}

TEST(CriticalErrors, NumbersByTheTable) {
  using pc::CriticalCode;
  struct {
    CriticalCode code;
    bool character_device;
    uint16_t version;
    int16_t want;
  } cases[] = {
      {CriticalCode::kWriteProtect, false, 0x0500, 70},
      {CriticalCode::kUnknownUnit, false, 0x0500, 68},
      {CriticalCode::kNotReady, false, 0x0500, 71},
      {CriticalCode::kNotReady, true, 0x0500, 24},
      {CriticalCode::kUnknownMedia, false, 0x0500, 72},
      {CriticalCode::kOutOfPaper, true, 0x0500, 27},
      {CriticalCode::kWriteFault, false, 0x0500, 25},
      {CriticalCode::kSharingViolation, false, 0x0300, 70},
      {CriticalCode::kLockViolation, false, 0x0314, 70},
      {CriticalCode::kSharingViolation, false, 0x021E, 57},
      {CriticalCode::kLockViolation, false, 0x020A, 57},
      {CriticalCode::kUnknownCommand, false, 0x0500, 57},
      {CriticalCode::kDataError, false, 0x0500, 57},
      {CriticalCode::kSeekError, false, 0x0500, 57},
      {CriticalCode::kSectorNotFound, false, 0x0500, 57},
      {CriticalCode::kReadFault, false, 0x0500, 57},
      {CriticalCode::kGeneralFailure, false, 0x0500, 57},
      {CriticalCode::kInvalidDiskChange, false, 0x0500, 57},
      {CriticalCode::kWriteProtect, true, 0x0500, 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << static_cast<int>(c.code) << ", device "
                                    << c.character_device << ", version " << std::hex
                                    << c.version);
    pc::CriticalError error{c.code, c.character_device, 0};
    EXPECT_EQ(vq::CriticalErrorNumber(error, c.version), c.want);
  }
}

TEST(CriticalErrors, TheInstalledHandlerStopsTheProgram) {
  ConsoleRig rig;
  rig.Start();
  rig.console.MoveTo(4, 20);
  pc::CriticalError error{pc::CriticalCode::kNotReady, false, 0};
  EXPECT_EQ(rig.Run([&] { rig.dos.handler()->OnCriticalError(error); }), 1);
  EXPECT_EQ(rig.Row(5).rfind("Disk not ready in module VOLQUILL at address 1E4A:", 0), 0u)
      << rig.Row(5);
  EXPECT_EQ(rig.dos.handler(), nullptr);
}

}  // namespace
