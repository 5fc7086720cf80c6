// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The current drive and each drive's current directory before a whole run,
// while the survey searches, and after the run, for every form of the
// argument; and the runs that stop on a drive that cannot be examined,
// with the error line, the status, and what they leave changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../dos/memory_dos.h"
#include "fixtures.h"
#include "host/kernel/host_dos.h"
#include "run_harness.h"
#include "tale_screens.h"

namespace {

using run_test::DriveState;
using run_test::SameScreen;
using run_test::WholeRun;

// C: is current in \GAMES, A: has \DOCS current.
void SetUpDrives(memdos::MemoryDos& dos) {
  dos.AddDrive('A');
  dos.AddDrive('C');
  dos.AddDirectory('A', "DOCS");
  dos.AddDirectory('A', "SUB");
  dos.AddDirectory('C', "GAMES");
  dos.AddEntry('A', "", memdos::Entry{"README.TXT"});
  dos.AddEntry('C', "", memdos::Entry{"COMMAND.COM"});
  dos.SetCurrentDirectory('A', "DOCS");
  dos.SetCurrentDirectory('C', "GAMES");
  dos.SetCurrentDrive('C');
}

// The directory changes and drive selections, in order.
std::vector<std::string> Moves(const std::vector<std::string>& services) {
  std::vector<std::string> moves;
  for (const std::string& service : services) {
    if (service == "3B" || service == "0E") moves.push_back(service);
  }
  return moves;
}

struct ArgumentCase {
  const char* tail;
  const char* active_drive;
  DriveState during;
  // What the survey does to the drives: change to the root, select first
  // when there is an argument; the restore: the directory back, then the
  // start drive.
  std::vector<std::string> moves;
};

const DriveState kStart = {'C', {"A:\\DOCS", "C:\\GAMES"}};

const ArgumentCase kArguments[] = {
    {"", "C:", {'C', {"A:\\DOCS", "C:\\"}}, {"3B", "3B"}},
    {" A:", "A:", {'A', {"A:\\", "C:\\GAMES"}}, {"0E", "3B", "3B", "0E"}},
    {" a:", "A:", {'A', {"A:\\", "C:\\GAMES"}}, {"0E", "3B", "3B", "0E"}},
    {" A:\\SUB", "A:\\SUB", {'A', {"A:\\", "C:\\GAMES"}}, {"0E", "3B", "3B", "0E"}},
    {" AXYZ", "AXYZ", {'A', {"A:\\", "C:\\GAMES"}}, {"0E", "3B", "3B", "0E"}},
    // Too long for the rest of row 2: the banner shows it from row 3, column 1.
    {" a:\\docs\\old", "A:\\DOCS\\OLD", {'A', {"A:\\", "C:\\GAMES"}}, {"0E", "3B", "3B", "0E"}},
    {"    ", "C:", {'C', {"A:\\DOCS", "C:\\"}}, {"3B", "3B"}},
    // The drive already current: selected all the same.
    {" c:", "C:", {'C', {"A:\\DOCS", "C:\\"}}, {"0E", "3B", "3B", "0E"}},
};

TEST(DriveState, BeforeDuringAndAfterTheSurvey) {
  for (const ArgumentCase& c : kArguments) {
    SCOPED_TRACE(::testing::Message() << "command tail \"" << c.tail << "\"");
    memdos::MemoryDos dos;
    SetUpDrives(dos);
    WholeRun run(dos, c.tail);
    run.Go();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.before, kStart);
    EXPECT_EQ(run.during, c.during);
    EXPECT_EQ(run.after, kStart);
    EXPECT_EQ(Moves(run.services), c.moves);
    run_test::Tale tale;
    tale.active_drive = c.active_drive;
    EXPECT_TRUE(SameScreen(run.title, run_test::Expect(tale).title));
  }
}

// The error line that ErrorStop wrote: the message, module and address.
std::string ErrorLineOf(const host::ScreenModel& screen) {
  static const std::regex kLine(
      "([A-Za-z/ -]+) in module VOLQUILL at address [0-9A-F]{4}:[0-9A-F]{4} *");
  for (int row = 1; row <= 25; ++row) {
    std::string text = screen.RowBytes(row);
    std::smatch match;
    if (std::regex_match(text, match, kLine)) return match[1];
  }
  return "no error line";
}

TEST(DriveState, ADriveThatIsNotThereStopsTheRunBeforeAnythingChanges) {
  memdos::MemoryDos dos;
  SetUpDrives(dos);
  WholeRun run(dos, " Q:");
  run.Go();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ErrorLineOf(run.platform.screen), "Device unavailable");
  EXPECT_EQ(run.after, kStart);
  EXPECT_EQ(Moves(run.services), std::vector<std::string>{"0E"});
  // The one key the error screen waits for.
  EXPECT_EQ(run.platform.key_waits.size(), 1u);
  EXPECT_EQ(run.platform.screen.RowBytes(11, 11, 67), run_test::kWaitLine);
}

TEST(DriveState, ADriveWithoutAMediumStopsTheRunWithoutTheRestore) {
  memdos::MemoryDos dos;
  SetUpDrives(dos);
  dos.drive('A').fault = pc::CriticalCode::kNotReady;
  WholeRun run(dos, " A:", "C");
  run.Go();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ErrorLineOf(run.platform.screen), "Disk not ready");
  // A: stays current; C:'s directory was never touched.
  EXPECT_EQ(run.after, (DriveState{'A', {"C:\\GAMES"}}));
  EXPECT_EQ(run.platform.key_waits.size(), 1u);
}

// Over the host kernel: C: a folder, A: whatever the setting names.
class HostDriveState : public ::testing::Test {
 protected:
  HostDriveState() {
    mkdir((folder / "DOCS").c_str(), 0755);
    std::ofstream(folder / "README.TXT") << "read me";
  }

  std::unique_ptr<host::HostDos> Kernel(const std::string& drive_a) {
    return host::MakeHostDos({{'A', drive_a}, {'C', folder.path()}}, folder / "DOCS");
  }

  run_test::TempDir folder;
};

TEST_F(HostDriveState, APathThatDoesNotExistIsADiskNotReady) {
  auto dos = Kernel(folder / "no-such-disk.img");
  WholeRun run(*dos, " A:");
  run.Go();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ErrorLineOf(run.platform.screen), "Disk not ready");
  EXPECT_EQ(run.before, (DriveState{'C', {"A:\\", "C:\\DOCS"}}));
  // The restore did not run: A: is still current.
  EXPECT_EQ(run.after, (DriveState{'A', {"A:\\", "C:\\DOCS"}}));
}

TEST_F(HostDriveState, AnImageThatHoldsNoFileSystemIsADiskMediaError) {
  std::string image = folder / "garbage.img";
  std::ofstream(image) << std::string(1474560, '\xF6');
  auto dos = Kernel(image);
  WholeRun run(*dos, " A:");
  run.Go();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ErrorLineOf(run.platform.screen), "Disk-media error");
  EXPECT_EQ(run.after.current, 'A');
  EXPECT_EQ(run.after.directories[1], "C:\\DOCS");
}

TEST_F(HostDriveState, AnUnmappedLetterIsDeviceUnavailable) {
  auto dos = host::MakeHostDos({{'C', folder.path()}}, folder / "DOCS");
  WholeRun run(*dos, " Q:", "C");
  run.Go();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ErrorLineOf(run.platform.screen), "Device unavailable");
  EXPECT_EQ(run.before, (DriveState{'C', {"C:\\DOCS"}}));
  EXPECT_EQ(run.after, run.before);
}

TEST_F(HostDriveState, TheExaminedDriveGoesBackToItsDirectory) {
  // Without an argument C: is examined from \DOCS and returns there.
  auto dos = host::MakeHostDos({{'C', folder.path()}}, folder / "DOCS");
  WholeRun run(*dos, "", "C");
  run.Go();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.during, (DriveState{'C', {"C:\\"}}));
  EXPECT_EQ(run.after, (DriveState{'C', {"C:\\DOCS"}}));
}

}  // namespace
