// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/posix_process.h"

#include <errno.h>
#include <unistd.h>

#include <cstdlib>

#include "host/command_tail.h"
#include "host/diagnostics.h"
#include "host/stdout_text.h"

namespace host {
namespace {

// Not 0: the tale did not reach its reader.
constexpr uint8_t kOutputFailedStatus = 1;

}  // namespace

PosixProcess::PosixProcess(ScreenModel& screen, ProcessSettings settings,
                           std::function<void()> before_exit, std::function<void()> last_words)
    : screen_(screen),
      settings_(std::move(settings)),
      before_exit_(std::move(before_exit)),
      last_words_(std::move(last_words)) {}

int PosixProcess::CommandTail(uint8_t* bytes, int capacity) {
  return CopyCommandTail(settings_.command_tail, bytes, capacity);
}

void PosixProcess::WriteStdout(const uint8_t* bytes, int count) {
  if (settings_.stdout_redirected) {
    std::string text = RedirectedText(bytes, count, settings_.glyphs);
    // A tale that cannot be told to its reader any more ends here, in
    // order: every later line would go the same way.
    if (!WriteToStdout(text)) End(kOutputFailedStatus);
    if (settings_.failures_to_stderr) last_line_.Keep(text);
    return;
  }
  // DOS's console device: at the cursor, in the cells' own colours.
  for (int i = 0; i < count; ++i) screen_.Teletype(bytes[i]);
  screen_.Present();
}

int PosixProcess::ReadStdin() {
  for (;;) {
    uint8_t byte = 0;
    ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return -1;
  }
}

void PosixProcess::Exit(uint8_t status) {
  if (before_exit_) before_exit_();
  before_exit_ = nullptr;
  // Only the error stop ends the tale with a status other than 0, and the
  // last line it wrote is the error's.
  if (status != 0 && settings_.failures_to_stderr && !last_line_.last().empty()) {
    (void)WriteAll(STDERR_FILENO, DiagnosticText(Diagnostic::kErrorStop, last_line_.last()));
  }
  End(status);
}

void PosixProcess::End(uint8_t status) {
  if (before_exit_) before_exit_();
  before_exit_ = nullptr;
  if (last_words_) last_words_();
  last_words_ = nullptr;
  std::exit(status);
}

}  // namespace host
