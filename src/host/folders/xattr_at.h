// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Reading user.DOSATTRIB of an entry of an open directory: relative to
// the directory's descriptor with getxattrat where the kernel has it
// (Linux 6.13 and later), so that the kernel resolves one name rather than
// a whole path per entry; by path on older kernels.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace host {

// As getxattr: the value's length, or -1 with errno (ERANGE when room is
// too small; room 0 asks for the length). dir_path names the directory for
// the path form and path is a PATH_MAX buffer of the caller's for it.
ssize_t ReadDosAttrib(int dir_fd, const char* name, const char* dir_path, char* path, char* value,
                      size_t room);

}  // namespace host
