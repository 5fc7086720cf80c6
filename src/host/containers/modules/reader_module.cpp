// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What every reader module holds besides its reader: its version, which
// the program compares with its own before it calls the reader, so that a
// module left from another version is never run.
#include "host/containers/reader_modules.h"

const char* volquill_reader_version() { return VOLQUILL_VERSION; }
