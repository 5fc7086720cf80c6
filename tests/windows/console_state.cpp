// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The tests' witness of the console: its input and output modes, code
// pages and cursor, written to a file before and after it runs a program
// on the same console (the command line after the file), with the
// program's exit status. Ctrl+C and Ctrl+Break end only the program.
//
// Usage: console_state.exe REPORT-FILE PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring State() {
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD in_mode = 0;
  DWORD out_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleMode(input, &in_mode);
  GetConsoleMode(output, &out_mode);
  GetConsoleCursorInfo(output, &cursor);
  wchar_t line[200];
  std::swprintf(line, 200, L"input %lx output %lx cp %u outcp %u cursor %lu %d", in_mode, out_mode,
                GetConsoleCP(), GetConsoleOutputCP(), cursor.dwSize, cursor.bVisible ? 1 : 0);
  CloseHandle(input);
  CloseHandle(output);
  return line;
}

// The command line after the first two words (this program and the file).
std::wstring ChildCommand() {
  const wchar_t* line = GetCommandLineW();
  for (int word = 0; word < 2; ++word) {
    bool quoted = false;
    while (*line == L' ') ++line;
    while (*line && (quoted || *line != L' ')) {
      if (*line == L'"') quoted = !quoted;
      ++line;
    }
  }
  while (*line == L' ') ++line;
  return line;
}

// Ctrl+C and its kin are the program's to end on; this one stays.
BOOL WINAPI Stay(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  SetConsoleCtrlHandler(Stay, TRUE);
  FILE* report = _wfopen(argv[1], L"w");
  if (report == nullptr) return 2;
  std::fwprintf(report, L"before %ls\n", State().c_str());
  std::fflush(report);
  std::wstring command = ChildCommand();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  DWORD status = 0xFFFFFFFF;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &child)) {
    WaitForSingleObject(child.hProcess, INFINITE);
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  std::fwprintf(report, L"after %ls\nstatus %lx\n", State().c_str(), status);
  std::fclose(report);
  return 0;
}
