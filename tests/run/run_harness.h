// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// One whole run of the program in-process, watched: the fake platform with
// a fixed time of day and a key at each wait, and a DOS between program and
// kernel that notes every service call, so that a test can see the screen
// and the drives at the moment the survey asks the system something.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "support/fake_pc.h"
#include "support/screen_picture.h"
#include "tale/driver.h"

namespace run_test {

using screen_test::Cells;

// Forwards every service to the kernel; before each, tells the watcher
// which one ("36", "4E", ...).
class WatchedDos final : public pc::Dos {
 public:
  explicit WatchedDos(pc::Dos& kernel) : kernel_(kernel) {}
  void set_watcher(std::function<void(const std::string&)> watcher) { watcher_ = std::move(watcher); }
  pc::Dos& kernel() { return kernel_; }

  uint8_t CurrentDrive() override { return Note("19"), kernel_.CurrentDrive(); }
  void SelectDisk(uint8_t drive) override { Note("0E"), kernel_.SelectDisk(drive); }
  uint8_t* GetTransferArea() override { return Note("2F"), kernel_.GetTransferArea(); }
  void SetTransferArea(uint8_t* area) override { Note("1A"), kernel_.SetTransferArea(area); }
  pc::DiskFree GetDiskFree(uint8_t drive_code) override {
    return Note("36"), kernel_.GetDiskFree(drive_code);
  }
  uint16_t GetAttributes(const char* name, uint16_t& attributes) override {
    return Note("43"), kernel_.GetAttributes(name, attributes);
  }
  uint16_t SetAttributes(const char* name, uint16_t attributes) override {
    return Note("43 set"), kernel_.SetAttributes(name, attributes);
  }
  uint16_t GetCurrentDirectory(uint8_t drive_code, char* buffer, int capacity) override {
    return Note("47"), kernel_.GetCurrentDirectory(drive_code, buffer, capacity);
  }
  uint16_t ChangeDirectory(const char* path) override {
    return Note("3B"), kernel_.ChangeDirectory(path);
  }
  uint16_t FindFirst(const char* pattern, uint16_t attributes) override {
    return Note("4E"), kernel_.FindFirst(pattern, attributes);
  }
  uint16_t FindNext() override { return Note("4F"), kernel_.FindNext(); }
  void SetCriticalErrorHandler(pc::CriticalErrorHandler* handler) override {
    Note("25");
    kernel_.SetCriticalErrorHandler(handler);
  }

 private:
  void Note(const char* service) {
    if (watcher_) watcher_(service);
  }

  pc::Dos& kernel_;
  std::function<void(const std::string&)> watcher_;
};

// Drive and directory as DOS has them at one moment.
struct DriveState {
  char current = '?';
  // Each drive asked for, as "A:\DOCS".
  std::vector<std::string> directories;
  bool operator==(const DriveState&) const = default;
};

inline std::string DirectoryOf(pc::Dos& dos, char letter) {
  std::vector<char> buffer(pc::kCurrentDirectoryCapacity, '\0');
  uint16_t result = dos.GetCurrentDirectory(static_cast<uint8_t>(letter - 'A' + 1), buffer.data(),
                                            static_cast<int>(buffer.size()));
  if (result != 0) return std::string(1, letter) + ": error " + std::to_string(result);
  return std::string(1, letter) + ":\\" + buffer.data();
}

inline DriveState StateOf(pc::Dos& dos, const std::string& letters) {
  DriveState state;
  state.current = static_cast<char>('A' + dos.CurrentDrive());
  for (char letter : letters) state.directories.push_back(DirectoryOf(dos, letter));
  return state;
}

inline std::ostream& operator<<(std::ostream& out, const DriveState& state) {
  out << "current " << state.current << ":";
  for (const std::string& directory : state.directories) out << ", " << directory;
  return out;
}

class WholeRun {
 public:
  // tail: the command tail as DOS keeps it (" A:"); letters: the drives
  // whose directories the states record.
  WholeRun(pc::Dos& kernel, std::string tail, std::string letters = "AC")
      : dos_(kernel), letters_(std::move(letters)) {
    platform.process.set_tail(std::move(tail));
    platform.clock.set_time(pc::TimeOfDay{10, 42, 17, 0});
    dos_.set_watcher([this](const std::string& service) { OnService(service); });
    platform.screen.set_listener([this](const host::ScreenModel& screen) { OnPresent(screen); });
  }

  void Go() {
    before = StateOf(dos_.kernel(), letters_);
    status = platform.Run([&] { vq::RunVolquill(platform.pc()); });
    after = StateOf(dos_.kernel(), letters_);
  }

  int status = -1;
  DriveState before, during, after;
  // The screen when the survey asked its first question (the free space).
  Cells title{};
  bool title_seen = false;
  // The services in order, and where in that order the screen first
  // changed after the title (the wait line's erasure, the page frame).
  std::vector<std::string> services;
  int services_before_pages = -1;
  // Ticks at moments the screen shows.
  int64_t banner_ticks = -1;
  int64_t active_drive_ticks = -1;
  int64_t wipe_ticks = -1;
  int64_t page_two_ticks = -1;

 private:
  WatchedDos dos_;
  std::string letters_;

 public:
  // The platform the program runs on; its DOS is the watched one.
  fake::FakePlatform platform{dos_};

 private:
  void OnService(const std::string& service) {
    services.push_back(service);
    if (service == "36" && !title_seen) {
      title = platform.screen.cells();
      title_seen = true;
    }
    if (service == "4E" && during.current == '?') during = StateOf(dos_.kernel(), letters_);
  }

  void OnPresent(const host::ScreenModel& screen) {
    int64_t ticks = platform.clock.Ticks();
    if (banner_ticks < 0 && screen.at(1, 1).character == 0xDA) banner_ticks = ticks;
    if (active_drive_ticks < 0 && screen.RowBytes(2, 59, 73) == "Active Drive:  ") {
      active_drive_ticks = ticks;
    }
    if (title_seen && services_before_pages < 0 && screen.cells() != title) {
      services_before_pages = static_cast<int>(services.size());
    }
    if (wipe_ticks < 0 && !platform.key_waits.empty() && screen.at(5, 3).attribute == 0x8A) {
      wipe_ticks = ticks;
    }
    if (page_two_ticks < 0 && screen.RowBytes(5, 8, 12) == "Some ") page_two_ticks = ticks;
  }
};

}  // namespace run_test
