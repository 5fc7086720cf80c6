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
  ~KeyboardOnPipe() override {
    for (int fd : fds_)
      if (fd >= 0) close(fd);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int64_t now_ = 1'000'000'000;
  int fds_[2] = {-1, -1};
  bool opened_ = pipe2(fds_, O_NONBLOCK | O_CLOEXEC) == 0;
  host::EventLoop events_{{fds_[0], -1}, {}, [this] { return now_; }};
  host::TerminalKeyboard keyboard_{events_};
};

TEST_F(KeyboardOnPipe, KeysTypedAreQueuedWhenTheProgramLooks) {
  ASSERT_TRUE(opened_);
  EXPECT_FALSE(keyboard_.KeyPending());
  Type("x\x1b[A");
  ASSERT_TRUE(keyboard_.KeyPending());
  EXPECT_EQ(keyboard_.ReadKey(), 0x2D78);
  ASSERT_TRUE(keyboard_.KeyPending());
  EXPECT_EQ(keyboard_.ReadKey(), 0x4800);
  EXPECT_FALSE(keyboard_.KeyPending());
}

TEST_F(KeyboardOnPipe, AnEscIsTheEscKeyOnlyOnceTheTimeoutHasPassed) {
  Type("\x1b");
  EXPECT_FALSE(keyboard_.KeyPending());
  now_ += host::kEscapeTimeout - 1;
  EXPECT_FALSE(keyboard_.KeyPending());
  now_ += 1;
  ASSERT_TRUE(keyboard_.KeyPending());
  EXPECT_EQ(keyboard_.ReadKey(), 0x011B);
  EXPECT_FALSE(keyboard_.KeyPending());
}

TEST_F(KeyboardOnPipe, ASequenceInTwoPartsWithinTheTimeoutIsOneKey) {
  Type("\x1b[");
  EXPECT_FALSE(keyboard_.KeyPending());
  now_ += host::kEscapeTimeout / 2;
  Type("24~");
  now_ += host::kEscapeTimeout;
  ASSERT_TRUE(keyboard_.KeyPending());
  EXPECT_EQ(keyboard_.ReadKey(), 0x8600);
  EXPECT_FALSE(keyboard_.KeyPending());
}

TEST(Keyboard, NoKeyboardHasNoKeys) {
  host::EventLoop events({-1, -1}, {}, [] { return int64_t{0}; });
  host::TerminalKeyboard keyboard(events);
  EXPECT_FALSE(keyboard.KeyPending());
}

}  // namespace
