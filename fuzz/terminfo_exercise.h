// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A compiled terminfo entry of any bytes, for the fuzz target and for the
// tests that replay its seeds: the reader must stay inside the bytes, and
// what it takes from them must leave the renderer's output safe for a
// terminal. The seeds in corpus/terminfo are entries as tic compiles them
// (legacy and 32-bit numbers, with and without the extended section). A
// broken promise throws std::logic_error.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "host/terminal/screen_model.h"
#include "host/terminal/capabilities.h"
#include "host/terminal/renderer.h"
#include "host/terminal/terminfo.h"
#include "terminal_bytes.h"

namespace fuzz {

inline void ExerciseTerminfo(const uint8_t* data, size_t size) {
  auto check = [](bool condition, const char* what) {
    if (!condition) throw std::logic_error(what);
  };
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<host::TerminfoEntry> entry = host::ParseTerminfo(bytes);
  if (!entry) return;
  check(entry->names.size() < size, "names longer than the file");
  check(entry->flags.size() + 2 * entry->numbers.size() + 2 * entry->strings.size() < size,
        "more capabilities than the file has room for");
  for (const auto& string : entry->strings) {
    check(!string || string->size() < size, "a string longer than the file");
  }

  host::RenderOptions options;
  options.terminal = host::CapabilitiesOf(*entry);
  host::ScreenModel screen;
  screen.WriteCell(1, 1, {'A', 0x9E});
  screen.WriteCell(25, 80, {'Z', 0x4F});
  host::TerminalView view;
  for (std::string frame : {host::EnterModes(options.terminal),
                            host::RenderFrame(view, screen, options),
                            host::LeaveModes(options.terminal)}) {
    if (const char* fault = UnsafeTerminalBytes(frame, false)) throw std::logic_error(fault);
  }
}

}  // namespace fuzz
