// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The terminal build's half of the DOSBox comparison: runs the program
// in-process on the fake platform with the host DOS kernel and writes what
// VQTEST.COM writes under DOS: the screen at every key wait and at the end
// as SCREEN1.BIN, SCREEN2.BIN, ... (4,000 bytes each: character and
// attribute of every cell, row by row), the cursor at each of those times
// as CURSOR.TXT (lines "wait ROW COLUMN visible|hidden", then "end ..."),
// and the exit status as STATUS.TXT.
//
//   dosbox_screens_tool OUTPUT_DIR WORKING_DIR TAIL [LETTER=PATH ...]
//
// LETTER=PATH is a VOLQUILL_DRIVE_<LETTER> setting; WORKING_DIR decides the
// current drive and directory as it does for the terminal build; TAIL is
// the command tail as DOS keeps it (a blank before the argument).
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "host/kernel/host_dos.h"
#include "support/fake_pc.h"
#include "tale/driver.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// One line of CURSOR.TXT. The screen model knows whether the cursor shows,
// not the BIOS's shape: the test script reads DOS's shape as the same two.
std::string CursorLine(const char* when, int row, int column, bool visible) {
  return std::string(when) + " " + std::to_string(row) + " " + std::to_string(column) +
         (visible ? " visible" : " hidden") + "\r\n";
}

std::string ScreenBytes(const host::ScreenModel::Cells& cells) {
  std::string bytes;
  for (const auto& row : cells) {
    for (const pc::Cell& cell : row) {
      bytes += static_cast<char>(cell.character);
      bytes += static_cast<char>(cell.attribute);
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR WORKING_DIR TAIL [LETTER=PATH ...]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  std::map<char, std::string> settings;
  for (int i = 4; i < argc; ++i) {
    std::string setting = argv[i];
    if (setting.size() < 2 || setting[1] != '=') {
      std::fprintf(stderr, "not a drive setting: %s\n", argv[i]);
      return 2;
    }
    settings[setting[0]] = setting.substr(2);
  }

  auto dos = host::MakeHostDos(settings, argv[2]);
  fake::FakePlatform platform(*dos);
  platform.process.set_tail(argv[3]);
  // As many as VQTEST.COM records before it gives up.
  platform.max_key_waits = 32;
  // The platform's own hook, which records the screen and presses the key,
  // with the cursor's visibility noted too: a snapshot keeps no visibility.
  std::string cursors;
  platform.clock.set_on_key_wait([&] {
    if (platform.keyboard.KeyPending()) return;
    if (static_cast<int>(platform.key_waits.size()) >= platform.max_key_waits) {
      throw std::runtime_error("the program waited for more keys than VQTEST.COM records");
    }
    const host::ScreenModel& screen = platform.screen;
    platform.key_waits.push_back(fake::Snapshot{screen.cells(), screen.cursor_row(),
                                                screen.cursor_column(), platform.clock.Ticks()});
    cursors += CursorLine("wait", screen.cursor_row(), screen.cursor_column(),
                          screen.cursor_visible());
    platform.keyboard.Press(platform.key_to_press);
  });
  int status;
  try {
    status = platform.Run([&] { vq::RunVolquill(platform.pc()); });
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the run did not end: %s\n", error.what());
    return 1;
  }

  int screen = 0;
  bool written = true;
  auto record = [&](const host::ScreenModel::Cells& cells) {
    written &= WriteFile(output + "/SCREEN" + std::to_string(++screen) + ".BIN", ScreenBytes(cells));
  };
  for (const fake::Snapshot& snapshot : platform.key_waits) record(snapshot.cells);
  record(platform.screen.cells());
  cursors += CursorLine("end", platform.screen.cursor_row(), platform.screen.cursor_column(),
                        platform.screen.cursor_visible());
  written &= WriteFile(output + "/CURSOR.TXT", cursors);
  written &= WriteFile(output + "/STATUS.TXT", std::to_string(status) + "\r\n");
  if (!written) {
    std::fprintf(stderr, "cannot write into %s\n", output.c_str());
    return 1;
  }
  return 0;
}
