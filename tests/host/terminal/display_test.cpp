// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// The display writes into a pipe; the test reads what the terminal got.
class DisplayOnPipe : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0); }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  std::string Sent() {
    std::string bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = read(fds_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, count);
    return bytes;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(DisplayOnPipe, EachPresentSendsTheChangesAndBellsGoWithTheNextFrame) {
  host::ScreenModel screen;
  host::TerminalDisplay display(screen, fds_[1], {});
  screen.Present();
  EXPECT_EQ(Sent(), "\x1b[?25l\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[H");

  screen.WriteCell(1, 1, {'a', 7});
  screen.Bell();
  EXPECT_EQ(Sent(), "");  // nothing before the operation ends
  screen.Present();
  EXPECT_EQ(Sent(), "a\x1b[H\a");
  screen.Present();
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(display.bytes_written(), 28u + 5u);
}

TEST_F(DisplayOnPipe, RedrawSendsTheWholeScreenInTheNewSize) {
  host::ScreenModel screen;
  host::TerminalDisplay display(screen, fds_[1], {});
  screen.WriteCell(25, 1, {'z', 7});
  screen.WriteCell(2, 1, {'y', 7});
  screen.Present();
  Sent();
  host::RenderOptions short_terminal;
  short_terminal.rows = 24;
  display.Redraw(short_terminal);
  EXPECT_EQ(Sent(), "\x1b[?25l\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[2Hy\x1b[H");
}

TEST_F(DisplayOnPipe, ATerminalWithoutTheModesGetsNoneOfThemAtAnyRedraw) {
  host::ScreenModel screen;
  host::RenderOptions options;
  options.terminal = {8, false, false, true, false};
  host::TerminalDisplay display(screen, fds_[1], options);
  screen.WriteCell(2, 1, {'y', 0x0E});
  screen.Present();
  EXPECT_EQ(Sent(), "\x1b[0;37;40m\x1b[2J\x1b[2H\x1b[33my\x1b[H");
  display.Redraw(options);
  EXPECT_EQ(Sent(), "\x1b[0;37;40m\x1b[2J\x1b[2H\x1b[33my\x1b[H");
}

}  // namespace
