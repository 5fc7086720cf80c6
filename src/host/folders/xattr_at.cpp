// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/folders/xattr_at.h"

#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace host {
namespace {

constexpr char kDosAttribName[] = "user.DOSATTRIB";
// The number of getxattrat in the kernel's common system call table (the
// C library of this build may be older than the call).
constexpr long kGetXattrAt = 464;

// The kernel's struct xattr_args.
struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};
static_assert(sizeof(XattrArgs) == 16);

// Cleared for good by the first ENOSYS (or a kernel that refuses the
// call's form).
std::atomic<bool> xattr_at_works{true};

ssize_t ByPath(const char* dir_path, const char* name, char* path, char* value, size_t room) {
  int length = std::snprintf(path, PATH_MAX, "%s/%s", dir_path, name);
  if (length < 0 || length >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return getxattr(path, kDosAttribName, value, room);
}

}  // namespace

ssize_t ReadDosAttrib(int dir_fd, const char* name, const char* dir_path, char* path, char* value,
                      size_t room) {
  if (xattr_at_works.load(std::memory_order_relaxed)) {
    XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(room), 0};
    long length = syscall(kGetXattrAt, dir_fd, name, 0, kDosAttribName, &args, sizeof args);
    if (length >= 0 || (errno != ENOSYS && errno != EPERM)) return length;
    // ENOSYS: an older kernel; EPERM: a seccomp filter that does not know
    // the call.
    xattr_at_works.store(false, std::memory_order_relaxed);
  }
  return ByPath(dir_path, name, path, value, room);
}

}  // namespace host
