// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Faults of the streams and files around the program that the end-to-end
// faults test found, held here where they are quick to see: an image that
// became a FIFO must not hold the drive's first access for ever, standard
// output whose reader has gone ends the program with status 1, and a
// keyboard terminal that is gone ends a key wait as its hang-up would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/fat_volume.h"
#include "host/host_events.h"
#include "host/host_keyboard.h"
#include "host/host_process.h"
#include "host/screen_model.h"
#include "host/terminal.h"
#include "kernel/kernel_fixtures.h"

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

TEST(StreamFaultsDeathTest, OutputNobodyReadsEndsTheProgramWithStatusOne) {
  EXPECT_EXIT(
      {
        alarm(kHangSeconds);
        signal(SIGPIPE, SIG_IGN);
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) std::_Exit(3);
        close(pipe_fds[0]);
        dup2(pipe_fds[1], STDOUT_FILENO);
        host::ScreenModel screen;
        bool ended_in_order = false;
        host::HostProcess process(screen, {"", false, true}, [&] { ended_in_order = true; });
        const uint8_t text[] = "Once upon a time\r\n";
        for (int i = 0; i < 1000; ++i) process.WriteStdout(text, sizeof text - 1);
        std::_Exit(4);  // never here: the first write fails
      },
      testing::ExitedWithCode(1), "");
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
        host::HostKeyboard keyboard(fds[0], host::MonotonicNanoseconds);
        host::HostEvents events(keyboard, &session, nullptr, host::MonotonicNanoseconds);
        close(fds[1]);
        // The key waits go on for as long as no key comes.
        for (;;) events.WaitUntil(host::MonotonicNanoseconds() + 50'000'000, true);
      },
      testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
