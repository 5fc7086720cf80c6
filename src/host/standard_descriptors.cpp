// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/standard_descriptors.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace host {
namespace {

struct Standard {
  int fd;
  int mode;  // the direction the stream is never used in
};

constexpr Standard kStandard[] = {
    {STDIN_FILENO, O_WRONLY},
    {STDOUT_FILENO, O_RDONLY},
    {STDERR_FILENO, O_RDONLY},
};

bool IsClosed(int fd) { return fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

}  // namespace

void OpenClosedStandardDescriptors() {
  for (const Standard& standard : kStandard) {
    if (!IsClosed(standard.fd)) continue;
    // The lowest free number: this one, as those below it are open.
    int fd = open("/dev/null", standard.mode);
    if (fd >= 0 && fd != standard.fd) {
      dup2(fd, standard.fd);
      close(fd);
    }
  }
}

}  // namespace host
