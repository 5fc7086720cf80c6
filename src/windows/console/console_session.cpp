// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/console/console_session.h"

#include <windows.h>

#include <atomic>

#include "windows/system/standard_handles.h"

namespace windows {
namespace {

// The one session the control handler puts back.
std::atomic<ConsoleSession*> g_session{nullptr};

// Every event that ends the program: the console is put back first. The
// handler runs on a thread of its own; ExitProcess ends the others.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (ConsoleSession* session = g_session.load()) session->Restore();
      ExitProcess(kControlCExit);
    default:
      return FALSE;
  }
}

constexpr DWORD kKeptInputModes = ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE;

}  // namespace

ConsoleSession::ConsoleSession(void* input, void* output) : input_(input), output_(output) {}

ConsoleSession::~ConsoleSession() { Restore(); }

ConsoleSession::Drawing ConsoleSession::Take(std::string_view enter, std::string_view leave) {
  std::lock_guard<std::mutex> hold(lock_);
  Drawing drawing = Drawing::kCells;
  DWORD mode = 0;
  if (output_ != nullptr && GetConsoleMode(output_, &mode)) {
    output_mode_ = mode;
    output_code_page_ = GetConsoleOutputCP();
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleCursorInfo(output_, &cursor)) {
      cursor_size_ = cursor.dwSize;
      cursor_visible_ = cursor.bVisible;
    }
    const DWORD vt = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    // Not every console knows DISABLE_NEWLINE_AUTO_RETURN; the screen's
    // bytes never need it, so it is only asked for.
    if (SetConsoleMode(output_, vt | DISABLE_NEWLINE_AUTO_RETURN) || SetConsoleMode(output_, vt)) {
      SetConsoleOutputCP(CP_UTF8);
      if (ReadsEscapes()) drawing = Drawing::kEscapes;
    }
  }
  if (input_ != nullptr && GetConsoleMode(input_, &mode)) {
    input_mode_ = mode;
    SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | (mode & kKeptInputModes));
  }
  if (drawing == Drawing::kEscapes) {
    leave_ = leave;
    (void)WriteAll(output_, enter);
  }
  taken_ = true;
  g_session.store(this);
  // Ctrl+C ends the program even where its parent had it ignored (an
  // ignoring parent passes that on to its children).
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(OnControl, TRUE);
  return drawing;
}

bool ConsoleSession::ReadsEscapes() {
  CONSOLE_SCREEN_BUFFER_INFO before{};
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (!GetConsoleScreenBufferInfo(output_, &before)) return false;
  (void)WriteAll(output_, "\x1b[1;1H");
  if (!GetConsoleScreenBufferInfo(output_, &after)) return false;
  return after.dwCursorPosition.X == 0 && after.dwCursorPosition.Y == before.srWindow.Top;
}

unsigned long ConsoleSession::Write(std::string_view bytes) {
  std::lock_guard<std::mutex> hold(lock_);
  return WriteAll(output_, bytes);
}

void ConsoleSession::Restore() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!taken_) return;
  taken_ = false;
  if (output_ != nullptr) {
    if (!leave_.empty()) (void)WriteAll(output_, leave_);
    SetConsoleMode(output_, output_mode_);
    if (output_code_page_ != 0) SetConsoleOutputCP(output_code_page_);
    CONSOLE_CURSOR_INFO cursor{cursor_size_, cursor_visible_};
    SetConsoleCursorInfo(output_, &cursor);
  }
  if (input_ != nullptr) SetConsoleMode(input_, input_mode_);
  SetConsoleCtrlHandler(OnControl, FALSE);
  g_session.store(nullptr);
}

}  // namespace windows
