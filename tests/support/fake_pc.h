// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The platform for in-process runs: the host's screen model, a virtual
// tick clock that moves only when the program waits, a scripted keyboard,
// and a process whose exit throws, so that a whole run of the program
// takes milliseconds and every screen it shows can be compared.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/terminal/screen_model.h"
#include "pc/pc.h"

namespace fake {

// Thrown by FakeProcess::Exit, caught by the test.
struct ProgramExit {
  int status;
};

class VirtualClock final : public pc::Clock {
 public:
  uint32_t Ticks() override { return ticks_; }
  pc::TimeOfDay Now() override { return time_; }
  void Idle(pc::Waiting what, uint32_t ticks) override;

  void set_ticks(uint32_t ticks) { ticks_ = ticks % pc::kTicksPerDay; }
  void set_time(pc::TimeOfDay time) { time_ = time; }
  void Advance(uint32_t ticks) { ticks_ = (ticks_ + ticks) % pc::kTicksPerDay; }
  // Called when the program idles waiting for a key.
  void set_on_key_wait(std::function<void()> hook) { on_key_wait_ = std::move(hook); }
  uint64_t tick_idles() const { return tick_idles_; }
  // The ticks each Idle() was told nothing changes for, in order.
  const std::vector<uint32_t>& idle_ticks() const { return idle_ticks_; }

 private:
  uint32_t ticks_ = 0;
  pc::TimeOfDay time_{12, 0, 0, 0};
  uint64_t tick_idles_ = 0;
  std::vector<uint32_t> idle_ticks_;
  std::function<void()> on_key_wait_;
};

class ScriptedKeyboard final : public pc::Keyboard {
 public:
  bool KeyPending() override { return !queue_.empty(); }
  uint16_t ReadKey() override;
  void Press(uint16_t key) { queue_.push_back(key); }
  void PressCharacter(uint8_t character) { Press(character); }
  size_t pending() const { return queue_.size(); }
  size_t read_count() const { return reads_; }

 private:
  std::deque<uint16_t> queue_;
  size_t reads_ = 0;
};

class FakeProcess final : public pc::Process {
 public:
  explicit FakeProcess(host::ScreenModel& screen) : screen_(screen) {}

  uint16_t DosVersion() override { return version_; }
  int CommandTail(uint8_t* bytes, int capacity) override;
  bool StdinRedirected() override { return stdin_redirected_; }
  bool StdoutRedirected() override { return stdout_redirected_; }
  // Redirected: kept in stdout(); otherwise written on the screen as DOS's
  // console device writes it.
  void WriteStdout(const uint8_t* bytes, int count) override;
  int ReadStdin() override;
  bool BreakChecking() override { return break_checking_; }
  void SetBreakChecking(bool on) override { break_checking_ = on; }
  [[noreturn]] void Exit(uint8_t status) override;

  void set_tail(std::string tail) { tail_ = std::move(tail); }
  void set_version(uint16_t version) { version_ = version; }
  void set_stdin_redirected(bool on) { stdin_redirected_ = on; }
  void set_stdout_redirected(bool on) { stdout_redirected_ = on; }
  void set_stdin(std::string bytes) { stdin_ = std::move(bytes); }
  const std::string& stdout_bytes() const { return stdout_; }
  bool exited() const { return exited_; }

 private:
  host::ScreenModel& screen_;
  std::string tail_;
  uint16_t version_ = 0x0500;
  bool stdin_redirected_ = false;
  bool stdout_redirected_ = false;
  bool break_checking_ = true;
  bool exited_ = false;
  std::string stdin_;
  size_t stdin_position_ = 0;
  std::string stdout_;
};

// A DOS with one drive, C:, whose root is empty and which never fails;
// a directory change answers change_result (0, or a DOS error code).
class EmptyDos final : public pc::Dos {
 public:
  uint8_t CurrentDrive() override { return 2; }
  void SelectDisk(uint8_t) override {}
  uint8_t* GetTransferArea() override { return dta_; }
  void SetTransferArea(uint8_t* area) override { dta_ = area; }
  pc::DiskFree GetDiskFree(uint8_t) override { return {100, 1000, 512, 4}; }
  uint16_t GetAttributes(const char*, uint16_t& attributes) override {
    attributes = 0;
    return pc::kFileNotFound;
  }
  uint16_t SetAttributes(const char*, uint16_t) override { return pc::kFileNotFound; }
  uint16_t GetCurrentDirectory(uint8_t, char* buffer, int) override {
    buffer[0] = 0;
    return 0;
  }
  uint16_t ChangeDirectory(const char*) override { return change_result; }
  uint16_t FindFirst(const char*, uint16_t) override { return pc::kNoMoreFiles; }
  uint16_t FindNext() override { return pc::kNoMoreFiles; }
  void SetCriticalErrorHandler(pc::CriticalErrorHandler* handler) override { handler_ = handler; }
  pc::CriticalErrorHandler* handler() const { return handler_; }

  uint16_t change_result = 0;

 private:
  uint8_t default_dta_[128] = {};
  uint8_t* dta_ = default_dta_;
  pc::CriticalErrorHandler* handler_ = nullptr;
};

// One screen as the program showed it when it began to wait for a key.
struct Snapshot {
  host::ScreenModel::Cells cells;
  int cursor_row;
  int cursor_column;
  uint32_t ticks;
};

// Everything a whole in-process run needs. At every key wait the screen is
// recorded and a key pressed (after `keys_to_press` waits it stops
// pressing and the test fails with a hang guard instead of looping).
class FakePlatform {
 public:
  explicit FakePlatform(pc::Dos& dos);

  pc::Pc& pc() { return pc_; }
  host::ScreenModel screen;
  VirtualClock clock;
  ScriptedKeyboard keyboard;
  FakeProcess process{screen};
  std::vector<Snapshot> key_waits;
  // The key pressed at each wait.
  uint16_t key_to_press = 'x';
  int max_key_waits = 16;

  // Runs body (which ends the program) and returns its exit status.
  int Run(const std::function<void()>& body);

 private:
  pc::Pc pc_;
};

// The screen as rows of text (UTF-8) for readable failure messages.
std::string ScreenText(const host::ScreenModel::Cells& cells);

}  // namespace fake
