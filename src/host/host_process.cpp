// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/host_process.h"

#include <errno.h>
#include <unistd.h>

#include <cstdlib>

#include "host/command_tail.h"
#include "host/stdout_text.h"

namespace host {
namespace {

// False when the reader has gone (EPIPE).
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EPIPE) return false;
    if (written <= 0) return true;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Not 0: the tale did not reach its reader.
constexpr uint8_t kOutputGoneStatus = 1;

}  // namespace

HostProcess::HostProcess(ScreenModel& screen, ProcessSettings settings,
                         std::function<void()> before_exit)
    : screen_(screen), settings_(std::move(settings)), before_exit_(std::move(before_exit)) {}

int HostProcess::CommandTail(uint8_t* bytes, int capacity) {
  int count = 0;
  for (char c : settings_.command_tail) {
    if (count == capacity || count == kCommandTailCapacity) break;
    bytes[count++] = static_cast<uint8_t>(c);
  }
  return count;
}

void HostProcess::WriteStdout(const uint8_t* bytes, int count) {
  if (settings_.stdout_redirected) {
    // Nobody reads the tale any more: there is no one left to tell it to,
    // so the program ends, quietly and in order.
    if (!WriteAll(STDOUT_FILENO, RedirectedText(bytes, count))) Exit(kOutputGoneStatus);
    return;
  }
  // DOS's console device: at the cursor, in the cells' own colours.
  for (int i = 0; i < count; ++i) screen_.Teletype(bytes[i]);
  screen_.Present();
}

int HostProcess::ReadStdin() {
  for (;;) {
    uint8_t byte = 0;
    ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return -1;
  }
}

void HostProcess::Exit(uint8_t status) {
  if (before_exit_) before_exit_();
  std::exit(status);
}

}  // namespace host
