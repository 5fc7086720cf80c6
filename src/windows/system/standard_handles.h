// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The standard handles of a Windows process, written whole and checked: a
// write that did not arrive (a full disk, a pipe whose reader has gone)
// is never a success, and is told on standard error as the terminal build
// tells it ("volquill: write error: ..."), quietly for a reader that has
// gone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace windows {

enum class StandardHandle : uint8_t { kInput, kOutput, kError };

// The handle as Windows gives it (HANDLE); null where the process has none.
void* HandleOf(StandardHandle which);
// Whether it is a console (GetConsoleMode answers for it).
bool IsConsole(StandardHandle which);

// All of bytes: 0, or the Windows error of the write that failed.
unsigned long WriteAll(void* handle, std::string_view bytes);
// All of bytes to standard output; false (told on standard error first,
// but for a reader that has gone) when they did not get there.
bool WriteToStdout(std::string_view bytes);
void WriteToStderr(std::string_view bytes);
void ReportWriteError(unsigned long error);

// The system's text for a Windows error, in UTF-8, without its line end.
std::string SystemErrorText(unsigned long error);

}  // namespace windows
