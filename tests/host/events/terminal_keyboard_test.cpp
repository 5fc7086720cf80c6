// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/events/event_loop.h"

namespace {

// A pipe stands in for the terminal in raw mode: reads never wait.
class KeyboardOnPipe : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0);
  }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void HangUp() {
    close(fds_[1]);
    fds_[1] = -1;
  }

  int64_t now_ = 1'000'000'000;
  int fds_[2] = {-1, -1};
};

TEST_F(KeyboardOnPipe, KeysTypedAreQueuedWhenTheProgramLooks) {
  host::TerminalKeyboard keyboard(fds_[0], [this] { return now_; });
  EXPECT_FALSE(keyboard.KeyPending());
  Type("x\x1b[A");
  ASSERT_TRUE(keyboard.KeyPending());
  EXPECT_EQ(keyboard.ReadKey(), 0x2D78);
  ASSERT_TRUE(keyboard.KeyPending());
  EXPECT_EQ(keyboard.ReadKey(), 0x4800);
  EXPECT_FALSE(keyboard.KeyPending());
}

TEST_F(KeyboardOnPipe, AnEscIsTheEscKeyOnlyOnceTheTimeoutHasPassed) {
  host::TerminalKeyboard keyboard(fds_[0], [this] { return now_; });
  Type("\x1b");
  EXPECT_FALSE(keyboard.KeyPending());
  int64_t deadline = 0;
  ASSERT_TRUE(keyboard.TimeoutDue(deadline));
  EXPECT_EQ(deadline, now_ + host::kEscapeTimeout);
  now_ += host::kEscapeTimeout - 1;
  EXPECT_FALSE(keyboard.KeyPending());
  now_ += 1;
  ASSERT_TRUE(keyboard.KeyPending());
  EXPECT_EQ(keyboard.ReadKey(), 0x011B);
  EXPECT_FALSE(keyboard.TimeoutDue(deadline));
}

TEST_F(KeyboardOnPipe, ASequenceInTwoPartsWithinTheTimeoutIsOneKey) {
  host::TerminalKeyboard keyboard(fds_[0], [this] { return now_; });
  Type("\x1b[");
  EXPECT_FALSE(keyboard.KeyPending());
  now_ += host::kEscapeTimeout / 2;
  Type("24~");
  now_ += host::kEscapeTimeout;
  ASSERT_TRUE(keyboard.KeyPending());
  EXPECT_EQ(keyboard.ReadKey(), 0x8600);
  EXPECT_FALSE(keyboard.KeyPending());
}

TEST_F(KeyboardOnPipe, NoKeyboardHasNoKeys) {
  host::TerminalKeyboard keyboard(-1, [this] { return now_; });
  EXPECT_FALSE(keyboard.KeyPending());
}

// The waits below return at once when right; wrong, they would sleep a minute.
TEST_F(KeyboardOnPipe, AKeyWaitEndsWhenAKeyIsThere) {
  host::TerminalKeyboard keyboard(fds_[0], host::MonotonicNanoseconds);
  host::EventLoop events(keyboard, nullptr, nullptr, host::MonotonicNanoseconds);
  Type("q");
  events.WaitUntil(host::MonotonicNanoseconds() + 60'000'000'000, true);
  ASSERT_TRUE(keyboard.KeyPending());
  EXPECT_EQ(keyboard.ReadKey(), 0x1071);
}

TEST_F(KeyboardOnPipe, AWaitThatIsDueReturnsAndAHangUpIsNoEndlessInput) {
  host::TerminalKeyboard keyboard(fds_[0], host::MonotonicNanoseconds);
  host::EventLoop events(keyboard, nullptr, nullptr, host::MonotonicNanoseconds);
  events.WaitUntil(host::MonotonicNanoseconds() - 1, false);
  HangUp();
  events.WaitUntil(host::MonotonicNanoseconds() + 20'000'000, false);
  EXPECT_EQ(keyboard.fd(), -1);
  EXPECT_FALSE(keyboard.KeyPending());
}

}  // namespace
