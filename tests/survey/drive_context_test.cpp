// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive and directory set-up and its restore: which drive is examined,
// the texts filled on the way, DOS's state before, during and after, and
// the stops for a drive that is not there or cannot be read.
#include "survey/drive_context.h"

#include <string>
#include <vector>

#include "survey_fixture.h"

namespace {

using survey_test::SurveyTest;

std::string Bytes(const vq::TextBuffer& text) { return std::string(text.View()); }

struct ContextCase {
  std::string tail;
  char start_drive;
  std::string start_directory_c;
  std::string start_directory_a;
  // The texts after the set-up.
  std::string want_argument;
  std::string want_active;
  std::string want_free_space_drive;
  std::string want_saved_drive;
  std::string want_saved_directory;
  // DOS during the survey.
  char want_examined;
};

const ContextCase kContextCases[] = {
    {"", 'C', "GAMES", "DOCS", "", "C:", "", "", "\\GAMES", 'C'},
    {"   ", 'C', "GAMES", "DOCS", "", "C:", "", "", "\\GAMES", 'C'},
    {"", 'A', "GAMES", "DOCS", "", "A:", "", "", "\\DOCS", 'A'},
    {"A:", 'C', "GAMES", "DOCS", "A:", "A:", std::string("A:\0", 3), "C:", "\\DOCS", 'A'},
    {" a: ", 'C', "GAMES", "DOCS", "A: ", "A: ", std::string("A: \0", 4), "C:", "\\DOCS", 'A'},
    {"a:\\sub", 'C', "GAMES", "DOCS", "A:\\SUB", "A:\\SUB", std::string("A:\\SUB\0", 7), "C:",
     "\\DOCS", 'A'},
    {"AXYZ", 'C', "GAMES", "", "AXYZ", "AXYZ", std::string("AXYZ\0", 5), "C:", "\\", 'A'},
    // The drive that is current already: nothing special about it.
    {"C:", 'C', "GAMES", "DOCS", "C:", "C:", std::string("C:\0", 3), "C:", "\\GAMES", 'C'},
    // The root current at start: the saved directory is the backslash alone.
    {"", 'C', "", "DOCS", "", "C:", "", "", "\\", 'C'},
    {"c:", 'A', "", "DOCS\\OLD", "C:", "C:", std::string("C:\0", 3), "A:", "\\", 'C'},
};

class DriveContextCases : public SurveyTest {
 protected:
  void Prepare(char start_drive, const std::string& directory_c, const std::string& directory_a) {
    dos.AddDirectory('C', directory_c);
    dos.AddDirectory('A', directory_a);
    dos.SetCurrentDirectory('C', directory_c);
    dos.SetCurrentDirectory('A', directory_a);
    dos.SetCurrentDrive(start_drive);
  }
};

TEST_F(DriveContextCases, SetUpEntersTheExaminedRootAndRestoreReturnsToTheStart) {
  for (const ContextCase& c : kContextCases) {
    SCOPED_TRACE(::testing::Message() << "tail \"" << c.tail << "\" from " << c.start_drive << ":");
    memdos::MemoryDos fresh;
    fresh.AddDrive('A');
    fresh.AddDrive('C');
    fake::FakePlatform fresh_platform(fresh);
    fresh_platform.process.set_tail(c.tail);
    vq::Console fresh_console(fresh_platform.pc());
    fresh_console.StartUp();
    if (!c.start_directory_c.empty()) fresh.AddDirectory('C', c.start_directory_c);
    if (!c.start_directory_a.empty()) fresh.AddDirectory('A', c.start_directory_a);
    fresh.SetCurrentDirectory('C', c.start_directory_c);
    fresh.SetCurrentDirectory('A', c.start_directory_a);
    fresh.SetCurrentDrive(c.start_drive);
    vq::DosRoutines fresh_routines{fresh};
    vq::DriveContext drive;

    vq::SetUpDriveContext(fresh_console, fresh_routines, drive);

    EXPECT_EQ(Bytes(drive.argument), c.want_argument);
    EXPECT_EQ(Bytes(drive.active_drive), c.want_active);
    EXPECT_EQ(Bytes(drive.free_space_drive), c.want_free_space_drive);
    EXPECT_EQ(Bytes(drive.saved_drive), c.want_saved_drive);
    EXPECT_EQ(Bytes(drive.saved_directory), c.want_saved_directory);
    EXPECT_EQ(drive.saved_directory_length,
              static_cast<int16_t>(c.want_saved_directory.size() - 1));
    EXPECT_EQ(fresh.current_letter(), c.want_examined);
    EXPECT_EQ(fresh.drive(c.want_examined).current, "") << "the examined root is current";
    // The start drive's own directory is never touched when another is examined.
    if (c.want_examined != c.start_drive) {
      const std::string& start_dir =
          c.start_drive == 'C' ? c.start_directory_c : c.start_directory_a;
      EXPECT_EQ(fresh.drive(c.start_drive).current, start_dir);
    }

    vq::RestoreDriveContext(fresh_console, fresh_routines, drive);

    EXPECT_EQ(fresh.current_letter(), c.start_drive);
    EXPECT_EQ(fresh.drive('C').current, c.start_directory_c);
    EXPECT_EQ(fresh.drive('A').current, c.start_directory_a);
  }
}

TEST_F(DriveContextCases, RestoreChangesTheDirectoryFirstThenSelectsTheStartDrive) {
  Prepare('C', "GAMES", "DOCS");
  vq::Console& con = StartConsole("a:");
  vq::DriveContext drive;
  vq::SetUpDriveContext(con, routines, drive);
  dos.calls.clear();
  vq::RestoreDriveContext(con, routines, drive);
  EXPECT_EQ(dos.calls, (std::vector<std::string>{"3B \\DOCS", "0E 2"}));
}

TEST_F(DriveContextCases, WithoutAnArgumentNoDriveIsSelectedAtAll) {
  Prepare('C', "GAMES", "DOCS");
  vq::Console& con = StartConsole("");
  vq::DriveContext drive;
  vq::SetUpDriveContext(con, routines, drive);
  vq::RestoreDriveContext(con, routines, drive);
  for (const std::string& call : dos.calls) EXPECT_NE(call.substr(0, 2), "0E") << call;
  EXPECT_EQ(dos.calls.back(), "3B \\GAMES");
}

TEST_F(DriveContextCases, EnterRootDirectoryChangesToTheRootOfTheCurrentDrive) {
  Prepare('A', "GAMES", "DOCS");
  vq::Console& con = StartConsole();
  vq::DriveContext drive;
  dos.calls.clear();
  vq::EnterRootDirectory(con, routines, drive);
  EXPECT_EQ(dos.calls, (std::vector<std::string>{"47 0", "3B \\"}));
  EXPECT_EQ(Bytes(drive.saved_directory), "\\DOCS");
  EXPECT_EQ(dos.drive('A').current, "");
  EXPECT_EQ(dos.drive('C').current, "GAMES");
}

TEST_F(DriveContextCases, ALongSavedDirectoryIsRestoredWhole) {
  std::string deep;
  for (int i = 0; deep.size() < 1500; ++i) {
    if (i > 0) deep.push_back('\\');
    deep.append("BRANCH").append(std::to_string(i));
  }
  for (std::string_view tail : {"", "A:"}) {
    SCOPED_TRACE(std::string(tail));
    memdos::MemoryDos fresh;
    fresh.AddDrive('A');
    fresh.AddDrive('C');
    fresh.AddDirectory('A', deep);
    fresh.AddDirectory('C', deep);
    fresh.SetCurrentDirectory('A', deep);
    fresh.SetCurrentDirectory('C', deep);
    fresh.SetCurrentDrive('C');
    fake::FakePlatform fresh_platform(fresh);
    fresh_platform.process.set_tail(std::string(tail));
    vq::Console fresh_console(fresh_platform.pc());
    fresh_console.StartUp();
    vq::DosRoutines fresh_routines{fresh};
    vq::DriveContext drive;
    vq::SetUpDriveContext(fresh_console, fresh_routines, drive);
    EXPECT_EQ(Bytes(drive.saved_directory), std::string("\\").append(deep));
    EXPECT_EQ(drive.saved_directory_length, static_cast<int16_t>(deep.size()));
    vq::RestoreDriveContext(fresh_console, fresh_routines, drive);
    EXPECT_EQ(fresh.drive('A').current, deep);
    EXPECT_EQ(fresh.drive('C').current, deep);
    EXPECT_EQ(fresh.current_letter(), 'C');
  }
}

TEST_F(SurveyTest, AnArgumentThatNamesNoDriveStopsWithDeviceUnavailableChangingNothing) {
  const std::string tails[] = {"Q:", "q:\\DOCS", "@", "1:", "[", "~"};
  for (const std::string& tail : tails) {
    SCOPED_TRACE(tail);
    memdos::MemoryDos fresh;
    fresh.AddDrive('A');
    fresh.AddDrive('C');
    fresh.AddDirectory('C', "GAMES");
    fresh.SetCurrentDirectory('C', "GAMES");
    fresh.SetCurrentDrive('C');
    fake::FakePlatform fresh_platform(fresh);
    fresh_platform.process.set_tail(tail);
    fresh_platform.process.set_stdout_redirected(true);
    vq::Console fresh_console(fresh_platform.pc());
    fresh_console.StartUp();
    vq::DosRoutines fresh_routines{fresh};
    vq::DriveContext drive;
    fresh.calls.clear();

    int status = fresh_platform.Run([&] {
      vq::SetUpDriveContext(fresh_console, fresh_routines, drive);
      ADD_FAILURE() << "the set-up went on";
    });
    (void)status;
    EXPECT_NE(fresh_platform.process.stdout_bytes().find("Device unavailable in module VOLQUILL"),
              std::string::npos)
        << fresh_platform.process.stdout_bytes();
    EXPECT_EQ(fresh.current_letter(), 'C');
    EXPECT_EQ(fresh.drive('C').current, "GAMES");
    for (const std::string& call : fresh.calls) {
      EXPECT_NE(call.substr(0, 2), "3B") << "a directory was changed: " << call;
      EXPECT_NE(call.substr(0, 2), "47") << "the survey went on: " << call;
    }
  }
}

TEST_F(SurveyTest, ADriveThatIsNotReadyStopsAtItsFirstAccessWithoutRestoring) {
  dos.drive('A').fault = pc::CriticalCode::kNotReady;
  dos.AddDirectory('C', "GAMES");
  dos.SetCurrentDirectory('C', "GAMES");
  vq::Console& con = StartConsole("A:");
  vq::DriveContext drive;
  auto stop = StoppedWith([&] { vq::SetUpDriveContext(con, routines, drive); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_NE(stop->find("Disk not ready in module VOLQUILL"), std::string::npos) << *stop;
  // The examined drive stays current: the restore does not run.
  EXPECT_EQ(dos.current_letter(), 'A');
  EXPECT_EQ(dos.drive('C').current, "GAMES");
}

TEST_F(SurveyTest, AMalformedImageStopsWithItsMediaError) {
  dos.drive('A').fault = pc::CriticalCode::kUnknownMedia;
  vq::Console& con = StartConsole("A:");
  vq::DriveContext drive;
  auto stop = StoppedWith([&] { vq::SetUpDriveContext(con, routines, drive); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_NE(stop->find("Disk-media error in module VOLQUILL"), std::string::npos) << *stop;
}

TEST_F(SurveyTest, ARefusedDirectoryChangeAtTheRestoreStopsWithPathNotFound) {
  dos.AddDirectory('C', "GAMES");
  dos.SetCurrentDirectory('C', "GAMES");
  vq::Console& con = StartConsole();
  vq::DriveContext drive;
  vq::SetUpDriveContext(con, routines, drive);
  dos.drive('C').directories.erase("GAMES");
  auto stop = StoppedWith([&] { vq::RestoreDriveContext(con, routines, drive); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_NE(stop->find("Path not found in module VOLQUILL"), std::string::npos) << *stop;
}

}  // namespace
