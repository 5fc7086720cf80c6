// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A working directory deeper than PATH_MAX: the kernel still starts on the
// drive whose root holds it, in the directory it is.
#include "host/working_directory.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/kernel/host_dos.h"
#include "host/kernel/kernel_fixtures.h"

namespace {

TEST(WorkingDirectory, BeyondPathMaxStillFindsItsDrive) {
  kernel_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  const std::string name(200, 'd');
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::string want = dir.path();
  int depth = 0;
  while (want.size() <= PATH_MAX + 200) {
    ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
    ASSERT_EQ(chdir(name.c_str()), 0);
    want += "/" + name;
    ++depth;
  }
  std::string got = host::WorkingDirectory();
  auto dos = host::MakeHostDos({{'D', dir.path()}}, got);
  char current[pc::kCurrentDirectoryCapacity] = {};
  uint16_t error = dos->GetCurrentDirectory(0, current, sizeof current);
  // Out again, removing the folders on the way: their whole path is too
  // long for the system to remove them by it.
  for (int i = 0; i < depth; ++i) {
    EXPECT_EQ(chdir(".."), 0);
    EXPECT_EQ(rmdir(name.c_str()), 0);
  }
  EXPECT_EQ(chdir(before), 0);
  EXPECT_EQ(got, want);
  EXPECT_EQ(dos->CurrentDrive(), 3) << "not the drive D: that holds it";
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::string(current).substr(0, 9), "DDDDDD~1\\") << current;
}

}  // namespace
