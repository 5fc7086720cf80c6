// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The PC keyboard on a terminal in raw mode: what the terminal has sent is
// read without waiting whenever the program looks, and the key parser makes
// keystrokes of it. An Esc that nothing follows within kEscapeTimeout is
// the Esc key.
#pragma once

#include <cstdint>
#include <functional>

#include "host/events/key_parser.h"
#include "pc/keyboard.h"

namespace host {

inline constexpr int64_t kEscapeTimeout = 35'000'000;  // ns

class TerminalKeyboard final : public pc::Keyboard {
 public:
  // fd: the terminal in raw mode (reads return at once), or -1 for none.
  TerminalKeyboard(int fd, std::function<int64_t()> monotonic_ns);

  bool KeyPending() override;
  uint16_t ReadKey() override;

  int fd() const { return fd_; }
  // Takes in what the terminal has sent; stops watching it at its end.
  void ReadInput();
  // When unfinished bytes wait, the moment they are taken as they stand.
  bool TimeoutDue(int64_t& deadline) const;
  // Takes them so if that moment has come.
  void CheckTimeout();
  bool HasKey() const { return parser_.HasKey(); }
  // The terminal has hung up: nothing more will come.
  void Detach() {
    fd_ = -1;
    hung_up_ = true;
  }
  // It did: the terminal the keys came from is gone.
  bool HungUp() const { return hung_up_; }

 private:
  int fd_;
  std::function<int64_t()> monotonic_ns_;
  KeyParser parser_;
  int64_t last_input_ = 0;
  bool hung_up_ = false;
};

}  // namespace host
