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
