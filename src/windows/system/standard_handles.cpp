// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/system/standard_handles.h"

#include <windows.h>

#include "host/diagnostics.h"
#include "windows/system/wide_text.h"

namespace windows {
namespace {

// Looks up the process's standard handles, writes bytes to them whole, and turns a failed write
// into a line on standard error. Errors travel as Windows error numbers, 0 for success, from
// WriteAll through WriteToStdout to ReportWriteError.
constexpr DWORD kHandleIds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// A pipe whose reader has gone: a pager quit early, no news for anyone.
bool ReaderGone(unsigned long error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA;
}

}  // namespace

void* HandleOf(StandardHandle which) {
  // The enum's value is the index, so kHandleIds must keep the order input, output, error.
  HANDLE handle = GetStdHandle(kHandleIds[static_cast<int>(which)]);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

bool IsConsole(StandardHandle which) {
  DWORD mode = 0;
  HANDLE handle = HandleOf(which);
  return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

unsigned long WriteAll(void* handle, std::string_view bytes) {
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so a long text goes in pieces: 2.5 GiB is asked for as 1, 1 and
    // 0.5 GiB if each is taken whole.
    DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;  // no progress and no reason: it never will
    bytes.remove_prefix(written);
  }
  return 0;
}

bool WriteToStdout(std::string_view bytes) {
  unsigned long error = WriteAll(HandleOf(StandardHandle::kOutput), bytes);
  if (error == 0) return true;
  ReportWriteError(error);
  return false;
}

void WriteToStderr(std::string_view bytes) {
  (void)WriteAll(HandleOf(StandardHandle::kError), bytes);
}

// A failure to write this line is itself dropped, so reporting never calls itself again.
void ReportWriteError(unsigned long error) {
  if (ReaderGone(error)) return;
  WriteToStderr(host::DiagnosticText(host::Diagnostic::kWriteError, SystemErrorText(error)));
}

std::string SystemErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // A number the system has no text for, say 99999, becomes "error 99999".
  std::string utf8 = length ? Utf8FromWide({text, length}) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  // Trimmed to sit inside a longer line: "Access is denied.\r\n" becomes "Access is denied".
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ' ||
                           utf8.back() == '.')) {
    utf8.pop_back();
  }
  return utf8;
}

}  // namespace windows
