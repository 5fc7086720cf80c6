// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive a command tail has the tale survey: the one the tale will
// select for it, or the current one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/kernel/surveyed_drive.h"

namespace host {
namespace {

// The command tail a process gives.
class TailProcess final : public pc::Process {
 public:
  explicit TailProcess(std::string tail) : tail_(std::move(tail)) {}
  uint16_t DosVersion() override { return 0x0500; }
  int CommandTail(uint8_t* bytes, int capacity) override {
    int count = static_cast<int>(tail_.size());
    for (int i = 0; i < count && i < capacity; ++i) bytes[i] = static_cast<uint8_t>(tail_[static_cast<size_t>(i)]);
    return count;
  }
  bool StdinRedirected() override { return false; }
  bool StdoutRedirected() override { return false; }
  void WriteStdout(const uint8_t*, int) override {}
  int ReadStdin() override { return -1; }
  bool BreakChecking() override { return false; }
  void SetBreakChecking(bool) override {}
  [[noreturn]] void Exit(uint8_t) override { std::abort(); }

 private:
  std::string tail_;
};

TEST(SurveyedDrive, IsTheOneTheTaleSelects) {
  struct Case {
    const char* tail;
    uint8_t drive;
  };
  constexpr uint8_t kCurrent = 2;
  const Case cases[] = {
      {" A:", 0},        {" d:\\games", 3}, {"   z", 25},  {"", kCurrent},  {"    ", kCurrent},
      {"\r A:", kCurrent}, {" \tA:", 8},   {" @", 0xFF}, {" 1:", 16},
  };
  for (const Case& c : cases) {
    TailProcess process(c.tail);
    EXPECT_EQ(SurveyedDrive(process, kCurrent), c.drive) << '"' << c.tail << '"';
  }
}

}  // namespace
}  // namespace host
