// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The event loop over pipes that stand in for the terminal and for the
// signal event pipe: keys, deadlines, a terminal that goes, and storms of
// resize signals, the clock injected where the test must say what time it
// is.
#include "host/events/event_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void Write(const std::string& bytes) const {
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriter() {
    close(fds[1]);
    fds[1] = -1;
  }
  int reader() const { return fds[0]; }
  int fds[2] = {-1, -1};
};

// What a storm of resizes leaves: one byte for each signal.
std::string Resizes(size_t count) { return std::string(count, 'W'); }

// The waits below return at once when right; wrong, they would sleep a minute.
TEST(EventLoop, AKeyWaitEndsWhenAKeyIsThere) {
  Pipe terminal;
  host::EventLoop events({terminal.reader(), -1}, {}, host::MonotonicNanoseconds);
  terminal.Write("q");
  events.WaitUntil(host::MonotonicNanoseconds() + 60'000'000'000, true);
  ASSERT_TRUE(events.HasKey());
  EXPECT_EQ(events.NextKey(), 0x1071);
}

TEST(EventLoop, AKeyWaitWithoutADeadlineEndsWhenTheEscTimesOut) {
  Pipe terminal;
  host::EventLoop events({terminal.reader(), -1}, {}, host::MonotonicNanoseconds);
  terminal.Write("\x1b");
  events.WaitUntil(host::kNoDeadline, true);
  ASSERT_TRUE(events.HasKey());
  EXPECT_EQ(events.NextKey(), 0x011B);
}

TEST(EventLoop, AWaitThatIsDueReturnsAndAHangUpIsNoEndlessInput) {
  Pipe terminal;
  int hang_ups = 0;
  host::EventLoop events({terminal.reader(), -1}, {nullptr, [&hang_ups] { ++hang_ups; }},
                         host::MonotonicNanoseconds);
  events.WaitUntil(host::MonotonicNanoseconds() - 1, false);
  EXPECT_EQ(hang_ups, 0);
  terminal.CloseWriter();
  events.WaitUntil(host::MonotonicNanoseconds() + 20'000'000, false);
  EXPECT_EQ(events.keyboard_fd(), -1);
  events.WaitUntil(host::MonotonicNanoseconds() - 1, true);
  EXPECT_GE(hang_ups, 1);
  EXPECT_FALSE(events.HasKey());
}

TEST(EventLoop, AStormOfResizesIsOneRedrawAndAtMostOneATick) {
  Pipe signals;
  int64_t now = 1'000'000'000;
  int redraws = 0;
  host::EventLoop events({-1, signals.reader()}, {[&redraws] { ++redraws; }, nullptr},
                         [&now] { return now; });
  struct {
    size_t resizes;   // signals that come before the look
    int64_t advance;  // ns that pass before it
    int want;         // redraws so far
  } steps[] = {
      {0, 0, 0},                                // nothing came: nothing drawn
      {20'000, 0, 1},                           // a storm: one redraw
      {5'000, 0, 1},                            // more in the same tick: none yet
      {0, host::kTickNanoseconds - 1, 1},       // still the same tick
      {0, 1, 2},                                // a tick on: the one owed
      {0, 10 * host::kTickNanoseconds, 2},      // nothing owed, nothing drawn
      {1, 0, 3},                                // a lone resize after a quiet spell
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.want);
    if (step.resizes) signals.Write(Resizes(step.resizes));
    now += step.advance;
    events.Poll();
    EXPECT_EQ(redraws, step.want);
  }
}

TEST(EventLoop, AResumeRedrawsAndAnUnknownEventIsIgnored) {
  Pipe signals;
  int redraws = 0;
  host::EventLoop events({-1, signals.reader()}, {[&redraws] { ++redraws; }, nullptr},
                         host::MonotonicNanoseconds);
  signals.Write("?");
  events.Poll();
  EXPECT_EQ(redraws, 0);
  signals.Write("C");
  events.Poll();
  EXPECT_EQ(redraws, 1);
}

// Signals that keep coming through a pause: the redraws the pause makes
// are bounded by the ticks it lasts, and the one owed at the end of a
// burst is made within the pause rather than after it.
TEST(EventLoop, ResizesThroughAPauseRedrawAtMostOnceATick) {
  Pipe signals;
  int redraws = 0;
  host::EventLoop events({-1, signals.reader()}, {[&redraws] { ++redraws; }, nullptr},
                         host::MonotonicNanoseconds);
  std::atomic<bool> done{false};
  std::thread storm([&] {
    while (!done) {
      (void)!write(signals.fds[1], "WWWW", 4);
      usleep(200);
    }
  });
  int64_t start = host::MonotonicNanoseconds();
  events.WaitUntil(start + 8 * host::kTickNanoseconds, false);
  int64_t elapsed = host::MonotonicNanoseconds() - start;
  done = true;
  storm.join();
  EXPECT_GE(redraws, 2);
  EXPECT_LE(redraws, elapsed / host::kTickNanoseconds + 1);
}

}  // namespace
