// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the terminal home asks of Linux alone, each in one function: the
// vfat mount's attributes, /proc's names for a descriptor, the program's
// own file and a process's parent. A port to another system replaces this
// room. Linux's other calls have one place each as well: getxattrat in
// host/folders/xattr_at, ppoll in host/events/event_loop,
// sched_getaffinity in host/volumes/shared_work_threads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// Whether the directory lies on a vfat mount, whose attributes the kernel
// keeps itself.
bool OnVfatMount(int dir_fd);
// The attribute byte a vfat mount keeps for the open file; nothing where
// the kernel will not say.
std::optional<uint32_t> VfatAttributes(int fd);
// A path that names the open descriptor, however long its own path is.
std::string DescriptorPath(int fd);
// The running program's own file; empty if the system will not say.
std::string ProgramFile();
// The parent of pid; 0 when it cannot be told. Safe in a signal handler:
// system calls alone, no memory.
pid_t ParentOf(pid_t pid);

}  // namespace host
