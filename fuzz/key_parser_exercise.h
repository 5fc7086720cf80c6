// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The key parser fed as a terminal feeds it: runs of bytes, pauses that
// time out a pending Esc, keys taken now and then. Every key must be a
// real keystroke word, each must have cost at least one byte, and a
// timeout must leave nothing half read. The same bytes as a command line
// must give a command tail of DOS's length at most.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "byte_stream.h"
#include "host/command_tail.h"
#include "host/events/key_parser.h"

namespace fuzz {

inline void ExerciseKeyParser(const uint8_t* data, size_t size) {
  auto check = [](bool condition, const char* what) {
    if (!condition) throw std::logic_error(what);
  };
  ByteStream input(data, size);
  host::KeyParser parser;
  size_t bytes_fed = 0;
  size_t keys_taken = 0;
  auto take_keys = [&] {
    while (parser.HasKey()) {
      uint16_t key = parser.NextKey();
      check(key != 0, "the break key's word from the terminal");
      ++keys_taken;
    }
  };
  while (!input.empty()) {
    switch (input.Byte() % 4) {
      case 0:
      case 1: {
        std::string_view bytes = input.Text(64);
        parser.Feed(bytes);
        bytes_fed += bytes.size();
        break;
      }
      case 2:
        parser.Timeout();
        check(!parser.Incomplete(), "bytes still pending after a timeout");
        break;
      case 3:
        take_keys();
        break;
    }
  }
  parser.Timeout();
  take_keys();
  check(keys_taken <= bytes_fed, "more keys than bytes");
  std::string tail = host::CommandTailFromText(std::string(reinterpret_cast<const char*>(data), size));
  check(tail.size() <= static_cast<size_t>(host::kCommandTailCapacity), "a command tail too long");
  check(tail.size() == static_cast<size_t>(host::kCommandTailCapacity) || tail.size() <= size,
        "a command tail longer than its text");
}

}  // namespace fuzz
