// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Linux's own calls: fstatfs's magic number and the FAT ioctl from the
// kernel's headers, and /proc.
#include "host/linux/linux_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <string_view>

namespace host {

bool OnVfatMount(int dir_fd) {
  struct statfs fs {};
  return fstatfs(dir_fd, &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC;
}

std::optional<uint32_t> VfatAttributes(int fd) {
  uint32_t attributes = 0;
  if (ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0) return std::nullopt;
  return attributes;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string ProgramFile() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<size_t>(length));
}

pid_t ParentOf(pid_t pid) {
  char path[32] = "/proc/";
  size_t length = 6;
  char digits[12];
  int count = 0;
  for (pid_t rest = pid; rest > 0 && count < 12; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
  while (count > 0) path[length++] = digits[--count];
  for (char c : std::string_view("/stat")) path[length++] = c;
  path[length] = '\0';
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[512];
  ssize_t size = read(fd, text, sizeof text - 1);
  close(fd);
  if (size <= 0) return 0;
  // "pid (name) state ppid ...": the name may hold anything but ends at
  // the last parenthesis.
  ssize_t at = size - 1;
  while (at > 0 && text[at] != ')') --at;
  at += 4;  // ") S "
  pid_t parent = 0;
  for (; at < size && text[at] >= '0' && text[at] <= '9'; ++at) parent = parent * 10 + (text[at] - '0');
  return parent;
}

}  // namespace host
