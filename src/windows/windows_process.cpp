// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/windows_process.h"

#include <windows.h>

#include <cstdlib>

#include "host/command_tail.h"
#include "host/diagnostics.h"
#include "host/stdout_text.h"
#include "windows/system/standard_handles.h"

namespace windows {
namespace {

constexpr uint8_t kOutputFailedStatus = 1;

}  // namespace

WindowsProcess::WindowsProcess(host::ScreenModel& screen, ProcessSettings settings,
                               std::function<void()> before_exit, std::function<void()> last_words)
    : screen_(screen),
      settings_(std::move(settings)),
      before_exit_(std::move(before_exit)),
      last_words_(std::move(last_words)) {}

int WindowsProcess::CommandTail(uint8_t* bytes, int capacity) {
  return host::CopyCommandTail(settings_.command_tail, bytes, capacity);
}

void WindowsProcess::WriteStdout(const uint8_t* bytes, int count) {
  if (settings_.stdout_redirected) {
    std::string text = host::RedirectedText(bytes, count);
    if (!WriteToStdout(text)) End(kOutputFailedStatus);
    if (settings_.failures_to_stderr) last_line_.Keep(text);
    return;
  }
  for (int i = 0; i < count; ++i) screen_.Teletype(bytes[i]);
  screen_.Present();
}

int WindowsProcess::ReadStdin() {
  HANDLE input = HandleOf(StandardHandle::kInput);
  uint8_t byte = 0;
  DWORD got = 0;
  if (input == nullptr || !ReadFile(input, &byte, 1, &got, nullptr) || got != 1) return -1;
  return byte;
}

void WindowsProcess::Exit(uint8_t status) {
  if (before_exit_) before_exit_();
  before_exit_ = nullptr;
  if (status != 0 && settings_.failures_to_stderr && !last_line_.last().empty()) {
    WriteToStderr(host::DiagnosticText(host::Diagnostic::kErrorStop, last_line_.last()));
  }
  End(status);
}

void WindowsProcess::End(uint8_t status) {
  if (before_exit_) before_exit_();
  before_exit_ = nullptr;
  if (last_words_) last_words_();
  std::exit(status);
}

}  // namespace windows
