// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Included before every file of the Windows build: the error numbers that
// MinGW's C library has not (Windows' removable media are not told by
// errno), so that the shared rooms compile unchanged. These errors never
// happen there, so they are given values no call returns.
#pragma once

#include <cerrno>

#ifndef ENOMEDIUM
#define ENOMEDIUM (-1001)
#endif
#ifndef EMEDIUMTYPE
#define EMEDIUMTYPE (-1002)
#endif

// The flags of open(2) that Windows' C library has not, or names otherwise:
// a descriptor not inherited by children is _O_NOINHERIT; a console is
// never a controlling terminal and a file never blocks on open.
#include <fcntl.h>
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
