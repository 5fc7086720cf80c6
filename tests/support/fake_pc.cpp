// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "support/fake_pc.h"

#include <stdexcept>

#include "host/charset/cp437.h"

namespace fake {

void VirtualClock::Idle(pc::Waiting what, uint32_t ticks) {
  idle_ticks_.push_back(ticks);
  if (what == pc::Waiting::kKey && on_key_wait_) on_key_wait_();
  // Time passes in any case, so that a wait can never spin for ever.
  ++tick_idles_;
  Advance(1);
}

uint16_t ScriptedKeyboard::ReadKey() {
  if (queue_.empty()) throw std::logic_error("ReadKey without a pending key");
  uint16_t key = queue_.front();
  queue_.pop_front();
  ++reads_;
  return key;
}

int FakeProcess::CommandTail(uint8_t* bytes, int capacity) {
  int count = 0;
  for (char c : tail_) {
    if (count == capacity || count == 127) break;
    bytes[count++] = static_cast<uint8_t>(c);
  }
  return count;
}

void FakeProcess::WriteStdout(const uint8_t* bytes, int count) {
  if (stdout_redirected_) {
    stdout_.append(reinterpret_cast<const char*>(bytes), count);
    return;
  }
  for (int i = 0; i < count; ++i) screen_.Teletype(bytes[i]);
  screen_.Present();
}

int FakeProcess::ReadStdin() {
  if (stdin_position_ >= stdin_.size()) return -1;
  return static_cast<uint8_t>(stdin_[stdin_position_++]);
}

void FakeProcess::Exit(uint8_t status) {
  exited_ = true;
  throw ProgramExit{status};
}

FakePlatform::FakePlatform(pc::Dos& dos)
    : pc_{screen, keyboard, clock, dos, process} {
  clock.set_on_key_wait([this] {
    if (keyboard.KeyPending()) return;
    if (static_cast<int>(key_waits.size()) >= max_key_waits) {
      throw std::runtime_error("the program waited for more keys than expected");
    }
    key_waits.push_back(
        Snapshot{screen.cells(), screen.cursor_row(), screen.cursor_column(), clock.Ticks()});
    keyboard.Press(key_to_press);
  });
}

int FakePlatform::Run(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  throw std::logic_error("the program returned without ending");
}

std::string ScreenText(const host::ScreenModel::Cells& cells) {
  std::string out;
  for (const auto& row : cells) {
    for (const pc::Cell& cell : row) host::AppendUtf8(out, host::Cp437ToUnicode(cell.character));
    out += '\n';
  }
  return out;
}

}  // namespace fake
