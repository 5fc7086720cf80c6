// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Standard descriptors closed at start: opened again before anything else
// takes their numbers, and still failing every use, as closed ones would.
#include "host/standard_descriptors.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

namespace {

// 0 when the descriptors are as they should be, else the failed check.
int Check(std::initializer_list<int> closed) {
  for (int fd : closed) close(fd);
  host::OpenClosedStandardDescriptors();
  for (int fd : {0, 1, 2}) {
    if (fcntl(fd, F_GETFD) < 0) return 10 + fd;
  }
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0 || pipe_fds[0] < 3) return 20;
  for (int fd : closed) {
    char byte = 'x';
    ssize_t used = fd == 0 ? read(fd, &byte, 1) : write(fd, &byte, 1);
    if (used != -1 || errno != EBADF) return 30 + fd;
  }
  return 0;
}

TEST(StandardDescriptorsDeathTest, ClosedOnesAreTakenBackAndStillFailEveryUse) {
  const std::initializer_list<int> cases[] = {{0}, {1}, {2}, {0, 1}, {0, 1, 2}};
  for (const auto& closed : cases) {
    SCOPED_TRACE(testing::Message() << closed.size() << " closed, the first " << *closed.begin());
    EXPECT_EXIT(std::_Exit(Check(closed)), testing::ExitedWithCode(0), "");
  }
}

TEST(StandardDescriptors, OpenOnesStayAsTheyAre) {
  int before = fcntl(STDOUT_FILENO, F_GETFL);
  host::OpenClosedStandardDescriptors();
  EXPECT_EQ(fcntl(STDOUT_FILENO, F_GETFL), before);
}

}  // namespace
