// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// <poll.h> for the Windows build, which MinGW has not, so that the shared
// files that wait on a full descriptor compile unchanged. The Windows
// program never waits on a descriptor (its console is written through
// handles), so poll() here fails, honestly, with ENOSYS.
#pragma once

#include <cerrno>

struct pollfd {
  int fd;
  short events;
  short revents;
};

#define POLLIN 0x0001
#define POLLOUT 0x0004
#define POLLERR 0x0008
#define POLLHUP 0x0010

inline int poll(pollfd*, unsigned long, int) {
  errno = ENOSYS;
  return -1;
}
