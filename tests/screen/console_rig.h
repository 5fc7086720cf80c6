// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A console on the fake platform, for the screen tests: the platform with
// its empty drive, the console, and helpers to run what ends the program.
#pragma once

#include <functional>
#include <string>

#include "screen/console.h"
#include "support/fake_pc.h"

namespace rig {

struct ConsoleRig {
  fake::EmptyDos dos;
  fake::FakePlatform platform{dos};
  vq::Console console{platform.pc()};

  void Start() { console.StartUp(); }
  // Runs body, which must end the program; returns the exit status.
  int Run(const std::function<void()>& body) { return platform.Run(body); }
  // Fills every cell with a character of its row ('A' for row 1, ...) in
  // attribute 07h, so that moved and blanked rows show.
  void FillRows() {
    for (int row = 1; row <= pc::kScreenRows; ++row) {
      for (int column = 1; column <= pc::kScreenColumns; ++column) {
        platform.screen.WriteCell(row, column, pc::Cell{static_cast<uint8_t>('A' + row - 1), 7});
      }
    }
  }
  std::string Row(int row, int first = 1, int last = pc::kScreenColumns) {
    return platform.screen.RowBytes(row, first, last);
  }
};

}  // namespace rig
