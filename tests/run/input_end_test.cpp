// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Redirected input that ends while a page waits for its key: the run ends
// there with status 0, and, as at a normal end, the start drive is current
// again and the examined drive has its own directory back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dos/memory_dos.h"
#include "run_harness.h"

namespace {

using run_test::DriveState;
using run_test::WholeRun;

// C: is current in \GAMES, A: has \DIR3 current.
void SetUpDrives(memdos::MemoryDos& dos) {
  dos.AddDrive('A');
  dos.AddDrive('C');
  dos.AddDirectory('A', "DIR3");
  dos.AddDirectory('C', "GAMES");
  dos.AddEntry('A', "", memdos::Entry{"README.TXT"});
  dos.AddEntry('C', "", memdos::Entry{"COMMAND.COM"});
  dos.SetCurrentDirectory('A', "DIR3");
  dos.SetCurrentDirectory('C', "GAMES");
  dos.SetCurrentDrive('C');
}

const DriveState kStart = {'C', {"A:\\DIR3", "C:\\GAMES"}};

// The directory changes and drive selections, in order.
std::vector<std::string> Moves(const std::vector<std::string>& services) {
  std::vector<std::string> moves;
  for (const std::string& service : services) {
    if (service == "3B" || service == "0E") moves.push_back(service);
  }
  return moves;
}

struct InputCase {
  const char* tail;
  // The keys there are: none ends the wait after page one, one the wait
  // after page two.
  const char* input;
  bool page_two_told;
  std::vector<std::string> moves;
};

const InputCase kCases[] = {
    {" A:", "", false, {"0E", "3B", "3B", "0E"}},
    {" A:", "x", true, {"0E", "3B", "3B", "0E"}},
    {"", "", false, {"3B", "3B"}},
    {"", "x", true, {"3B", "3B"}},
    // The examined drive is the current one, selected all the same.
    {" c:", "", false, {"0E", "3B", "3B", "0E"}},
};

TEST(InputEnd, DuringEachKeyWaitLeavesTheStartDriveAndDirectory) {
  for (const InputCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "command tail \"" << c.tail << "\", input \"" << c.input
                                      << "\"");
    memdos::MemoryDos dos;
    SetUpDrives(dos);
    WholeRun run(dos, c.tail);
    run.platform.process.set_stdin_redirected(true);
    run.platform.process.set_stdin(c.input);
    run.Go();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.before, kStart);
    EXPECT_EQ(run.after, kStart);
    EXPECT_EQ(Moves(run.services), c.moves);
    EXPECT_EQ(run.page_two_ticks >= 0, c.page_two_told);
  }
}

TEST(InputEnd, KeysToTheEndTellTheWholeTaleAndRestoreOnce) {
  memdos::MemoryDos dos;
  SetUpDrives(dos);
  WholeRun run(dos, " A:");
  run.platform.process.set_stdin_redirected(true);
  run.platform.process.set_stdin("xy");
  run.Go();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.after, kStart);
  EXPECT_GE(run.page_two_ticks, 0);
  // The normal end restores, once; the input end is never reached.
  EXPECT_EQ(Moves(run.services), (std::vector<std::string>{"0E", "3B", "3B", "0E"}));
}

}  // namespace
