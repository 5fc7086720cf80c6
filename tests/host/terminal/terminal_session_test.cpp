// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TEST(Terminal, NeedsEightyColumnsAndTwentyFourRows) {
  struct {
    host::TerminalSize size;
    bool enough;
  } cases[] = {
      {{25, 80}, true},  {{24, 80}, true},   {{60, 200}, true},
      {{25, 79}, false}, {{23, 80}, false},  {{20, 60}, false},
      {{0, 0}, true},  // a terminal that cannot tell is taken at its word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.columns << "x" << c.size.rows);
    EXPECT_EQ(host::TerminalLargeEnough(c.size), c.enough);
  }
}

TEST(Terminal, TheRefusalNamesBothSizes) {
  EXPECT_EQ(host::TooSmallMessage({20, 60}),
            "volquill: the terminal is 60x20; it needs at least 80x24\n");
}

// A stop can happen only where someone could continue the program: a shell
// of the session in another process group (job control). Each case in a
// child of its own, which leaves its group or its session as the case says.
TEST(TerminalSessionDeathTest, AStopHappensOnlyWhereSomeoneCouldContinueIt) {
  enum class Start { kOwnSession, kOwnGroup, kStopIgnored };
  struct {
    const char* what;
    Start start;
    bool can_stop;
  } cases[] = {
      {"the session's own command (tmux new, ssh -t)", Start::kOwnSession, false},
      {"a job of a shell with job control", Start::kOwnGroup, true},
      {"the stop ignored at start", Start::kStopIgnored, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          if (c.start == Start::kOwnSession && setsid() < 0) std::_Exit(3);
          if (c.start == Start::kOwnGroup && setpgid(0, 0) != 0) std::_Exit(3);
          if (c.start == Start::kStopIgnored) signal(SIGTSTP, SIG_IGN);
          host::TerminalSession session(-1, -1);
          std::_Exit(host::StopCanHappen() ? 1 : 0);
        },
        testing::ExitedWithCode(c.can_stop ? 1 : 0), "");
  }
}

// A stop that cannot happen is no stop: the program carries on with the
// terminal still in raw mode (no echo), on a pseudo-terminal of its own.
TEST(TerminalSessionDeathTest, AStopThatCannotHappenLeavesRawModeOn) {
  EXPECT_EXIT(
      {
        alarm(10);
        if (setsid() < 0) std::_Exit(3);
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::_Exit(3);
        int terminal = open(ptsname(master), O_RDWR);  // the controlling terminal now
        if (terminal < 0) std::_Exit(3);
        host::TerminalSession session(terminal, -1);
        session.Take();
        raise(SIGTSTP);
        termios modes{};
        tcgetattr(terminal, &modes);
        std::_Exit((modes.c_lflag & ECHO) ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

// Every signal whose default action ends the process still ends it, as
// itself, through the session's handler.
TEST(TerminalSessionDeathTest, EveryEndingSignalEndsTheProgramAsItself) {
  const int signals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                         SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGIO,   SIGRTMIN, SIGRTMAX};
  for (int number : signals) {
    SCOPED_TRACE(number);
    EXPECT_EXIT(
        {
          host::TerminalSession session(-1, -1);
          session.Take();
          raise(number);
          std::_Exit(0);
        },
        testing::KilledBySignal(number), "");
  }
}

}  // namespace
