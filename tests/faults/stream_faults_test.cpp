// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Faults of the streams and files around the program that the end-to-end
// faults test found, held here where they are quick to see: an image that
// became a FIFO must not hold the drive's first access for ever, standard
// output that cannot be written (a full disk, a reader that has gone) ends
// the program with status 1, and a keyboard terminal that is gone ends a
// key wait as its hang-up would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/volumes/fat_volume.h"
#include "host/events/event_loop.h"
#include "host/events/terminal_keyboard.h"
#include "host/posix_process.h"
#include "host/terminal/screen_model.h"
#include "host/terminal/terminal_session.h"
#include "host/kernel/kernel_fixtures.h"

namespace {

// A hang shows as a death by the alarm, not as a test that never ends.
constexpr unsigned kHangSeconds = 10;

TEST(StreamFaultsDeathTest, AnImageThatBecameAFifoIsAFaultNotAHang) {
  kernel_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string fifo = dir / "floppy.img";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        alarm(kHangSeconds);
        host::FatVolume volume(fifo);
        pc::DiskFree free;
        host::Status status = volume.DiskFree(free);
        std::_Exit(status.fault ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

// Standard output that takes no more of the tale ends the program with
// status 1: told on standard error for a full disk, quietly for a reader
// that has gone (a pager quit early).
TEST(StreamFaultsDeathTest, OutputThatCannotBeWrittenEndsTheProgramWithStatusOne) {
  struct {
    const char* output;  // "pipe": a pipe whose reader has gone
    const char* err;     // a pattern for all of standard error
  } cases[] = {
      {"pipe", "^$"},
      {"/dev/full", "^volquill: write error: No space left on device\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EXIT(
        {
          alarm(kHangSeconds);
          signal(SIGPIPE, SIG_IGN);
          int out = -1;
          if (std::string(c.output) == "pipe") {
            int pipe_fds[2];
            if (pipe(pipe_fds) != 0) std::_Exit(3);
            close(pipe_fds[0]);
            out = pipe_fds[1];
          } else {
            out = open(c.output, O_WRONLY);
          }
          dup2(out, STDOUT_FILENO);
          host::ScreenModel screen;
          host::PosixProcess process(screen, {"", false, true, true}, nullptr);
          const uint8_t text[] = "Once upon a time\r\n";
          for (int i = 0; i < 1000; ++i) process.WriteStdout(text, sizeof text - 1);
          std::_Exit(4);  // never here: the first write fails
        },
        testing::ExitedWithCode(1), c.err);
  }
}

// The terminal is not the controlling one here (a pipe stands in for
// it), so no SIGHUP comes on its own when it goes.
TEST(StreamFaultsDeathTest, AKeyWaitOnATerminalThatIsGoneEndsAsItsHangUpWould) {
  EXPECT_EXIT(
      {
        alarm(kHangSeconds);
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) std::_Exit(3);
        host::TerminalSession session(-1, -1);
        host::EventLoop events({fds[0], session.event_fd()}, {nullptr, [&session] { session.HangUp(); }},
                               host::MonotonicNanoseconds);
        close(fds[1]);
        // The key waits go on for as long as no key comes.
        for (;;) events.WaitUntil(host::MonotonicNanoseconds() + 50'000'000, true);
      },
      testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
