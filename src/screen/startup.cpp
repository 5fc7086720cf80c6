// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* What happens before the program's own code runs and how it ends: the
 * version check, the critical-error handler, the screen taken over as the
 * system left it, the redirection of the standard handles, break checking;
 * and the end that gives all of it back. */
#include "screen/console.h"

namespace vq {
namespace {

constexpr uint16_t kFirstVersionWithHandles = 0x0200;
constexpr uint16_t kLeastVersion = 0x020A;  // 2.10
constexpr TextView kVersionMessage = "\r\nRequires DOS 2.10 or later\r\n";

}  // namespace

void Console::StartUp() {
  dos_version_ = pc_.process.DosVersion();
  // DOS 1 has no handles to write a message through.
  if (dos_version_ < kFirstVersionWithHandles) pc_.process.Exit(0);
  if (dos_version_ < kLeastVersion) {
    pc_.process.WriteStdout(reinterpret_cast<const uint8_t*>(kVersionMessage.data()),
                            static_cast<int>(kVersionMessage.size()));
    pc_.process.Exit(0);
  }

  pc_.dos.SetCriticalErrorHandler(&critical_stop_);

  int row = 1;
  int column = 1;
  pc_.video.GetCursor(row, column);
  if (row >= pc::kScreenRows) {
    row = pc::kScreenRows - 1;
    scroll_pending_ = true;
  }
  row_ = row;
  column_ = column;
  pc_.video.SetCursorVisible(false);
  foreground_ = 7;
  background_ = 0;
  border_ = 0;
  attribute_ = 7;
  pc_.video.SetBorder(0);

  input_redirected_ = pc_.process.StdinRedirected();
  output_redirected_ = pc_.process.StdoutRedirected();
  break_checking_at_start_ = pc_.process.BreakChecking();
  pc_.process.SetBreakChecking(false);
  Finish();
}

void Console::EndProgram(uint8_t status) {
  FlushOutput();
  pc_.video.SetCursor(row_, column_ < pc::kScreenColumns ? column_ : pc::kScreenColumns);
  pc_.video.SetCursorVisible(true);
  pc_.video.Present();
  pc_.dos.SetCriticalErrorHandler(nullptr);
  pc_.process.SetBreakChecking(break_checking_at_start_);
  pc_.process.Exit(status);
  // Exit is declared not to return; the call through the interface does
  // not carry that to the compiler.
  __builtin_unreachable();
}

}  // namespace vq
