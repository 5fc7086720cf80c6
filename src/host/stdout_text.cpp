// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/stdout_text.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "host/charset/cp437.h"
#include "host/diagnostics.h"

namespace host {

std::string RedirectedText(const uint8_t* bytes, int count, const GlyphTable* glyphs) {
  std::string text;
  text.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    uint8_t byte = bytes[i];
    if (byte == '\r') continue;
    if (byte == '\n' || byte == '\t' || (byte >= 32 && byte <= 126)) {
      text += static_cast<char>(byte);
    } else if (glyphs) {
      text += (*glyphs)[byte];
    } else {
      AppendUtf8(text, Cp437ToUnicode(byte));
    }
  }
  return text;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      continue;
    }
    if (written == 0) return EIO;  // no progress and no reason: it never will
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    pollfd writable{fd, POLLOUT, 0};
    if (poll(&writable, 1, -1) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

bool WriteToStdout(std::string_view bytes) {
  int error = WriteAll(STDOUT_FILENO, bytes);
  if (error == 0) return true;
  ReportWriteError(error);
  return false;
}

void ReportWriteError(int error) {
  if (error == EPIPE) return;
  (void)WriteAll(STDERR_FILENO, DiagnosticText(Diagnostic::kWriteError, std::strerror(error)));
}

}  // namespace host
