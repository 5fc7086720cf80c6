// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/terminal_session.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "host/terminal/renderer.h"

namespace host {
namespace {

// A few bytes of escape sequences, kept in place for the handlers.
struct ModeBytes {
  char bytes[32] = {};
  size_t length = 0;

  static ModeBytes Of(std::string_view text) {
    ModeBytes modes;
    modes.length = text.size() < sizeof modes.bytes ? text.size() : sizeof modes.bytes;
    for (size_t i = 0; i < modes.length; ++i) modes.bytes[i] = text[i];
    return modes;
  }
  std::string_view view() const { return {bytes, length}; }
};

// The signal handlers reach the session through this: a handler has no
// other way in. Everything they touch is set up before they are installed.
struct SessionState {
  int keyboard_fd = -1;
  int screen_fd = -1;
  bool keys_unread = false;
  bool have_saved = false;
  termios saved{};
  termios raw{};
  int event_read = -1;
  int event_write = -1;
  volatile sig_atomic_t wanted = 0;  // between Take() and Restore()
  volatile sig_atomic_t taken = 0;   // the terminal is in our modes now
  volatile sig_atomic_t screen_rows = 0;
  // The drawing modes as the terminal's entry gives them; prepared bytes,
  // since a handler writes them.
  ModeBytes enter_modes = ModeBytes::Of(kEnterModes);
  ModeBytes leave_modes = ModeBytes::Of(kLeaveModes);
};
SessionState g_session;

// Room for a handler when the stack itself has overflowed.
alignas(16) char g_signal_stack[64 * 1024];

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT};

// Async-signal-safe from here to the handlers' end.
void WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
}

// "ESC[<rows>;1H" and a line end: the last row of the screen, then the
// next; at the terminal's foot the line end scrolls, so the screen's last
// row stays whole either way. Made in the caller's buffer, without the
// library: this runs in a signal handler.
std::string_view LineUnderScreen(char (&buffer)[16], int rows) {
  constexpr std::string_view kStart = "\x1b[";
  constexpr std::string_view kEnd = ";1H\r\n";
  size_t length = 0;
  for (char c : kStart) buffer[length++] = c;
  if (rows >= 10) buffer[length++] = static_cast<char>('0' + rows / 10);
  buffer[length++] = static_cast<char>('0' + rows % 10);
  for (char c : kEnd) buffer[length++] = c;
  return {buffer, length};
}

// under_screen: for a signal, whose end or stop the shell reports next.
void LeaveModes(bool under_screen) {
  if (!g_session.taken) return;
  g_session.taken = 0;
  if (g_session.screen_fd >= 0) {
    // Attributes first: a line that the move scrolls in is the terminal's own colour.
    WriteAll(g_session.screen_fd, g_session.leave_modes.view());
    char buffer[16];
    int rows = g_session.screen_rows;
    if (under_screen && rows > 0) WriteAll(g_session.screen_fd, LineUnderScreen(buffer, rows));
  }
  if (!g_session.have_saved) return;
  if (g_session.keys_unread) tcflush(g_session.keyboard_fd, TCIFLUSH);
  tcsetattr(g_session.keyboard_fd, TCSANOW, &g_session.saved);
}

void EnterModes() {
  if (g_session.taken) return;
  if (g_session.have_saved) tcsetattr(g_session.keyboard_fd, TCSANOW, &g_session.raw);
  if (g_session.screen_fd >= 0) WriteAll(g_session.screen_fd, g_session.enter_modes.view());
  g_session.taken = 1;
}

bool InForeground() {
  int fd = g_session.keyboard_fd >= 0 ? g_session.keyboard_fd : g_session.screen_fd;
  return fd < 0 || tcgetpgrp(fd) == getpgrp();
}

void Notify(TerminalEvent event) {
  if (g_session.event_write < 0) return;
  char byte = static_cast<char>(event);
  // A full pipe already holds events enough: one redraw serves them all.
  (void)!write(g_session.event_write, &byte, 1);
}

void SetHandler(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  // No handler of ours runs inside another.
  sigemptyset(&action.sa_mask);
  for (int fatal : kFatalSignals) sigaddset(&action.sa_mask, fatal);
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaddset(&action.sa_mask, SIGCONT);
  sigaddset(&action.sa_mask, SIGWINCH);
  sigaction(signal_number, &action, nullptr);
}

// Restore, then die of the signal as if we had never caught it: the
// signal is blocked while this runs, so the raise() lands on return.
void OnFatalSignal(int signal_number) {
  int saved_errno = errno;
  LeaveModes(true);
  SetHandler(signal_number, SIG_DFL, 0);
  raise(signal_number);
  errno = saved_errno;
}

void OnContinue(int);

void OnStop(int) {
  int saved_errno = errno;
  LeaveModes(true);
  SetHandler(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  SetHandler(SIGTSTP, OnStop, SA_RESTART);
  if (g_session.wanted && InForeground()) {
    // What was typed while we were stopped went to the terminal's own
    // echo, in front of the user's eyes: it is no keystroke for us.
    if (g_session.have_saved) tcflush(g_session.keyboard_fd, TCIFLUSH);
    EnterModes();
    Notify(TerminalEvent::kContinued);
  }
  errno = saved_errno;
}

void OnResize(int) {
  int saved_errno = errno;
  Notify(TerminalEvent::kResized);
  errno = saved_errno;
}

void LeaveModesAtExit() { LeaveModes(false); }

}  // namespace

TerminalSize QueryTerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return TerminalSize{size.ws_row, size.ws_col};
}

bool TerminalLargeEnough(TerminalSize size) {
  // A terminal that cannot tell its size is taken at its word.
  if (size.rows == 0 && size.columns == 0) return true;
  return size.columns >= pc::kScreenColumns && size.rows >= pc::kScreenRows - 1;
}

std::string TooSmallMessage(TerminalSize size) {
  return "volquill: the terminal is " + std::to_string(size.columns) + "x" +
         std::to_string(size.rows) + "; it needs at least " +
         std::to_string(pc::kScreenColumns) + "x" + std::to_string(pc::kScreenRows - 1) + "\n";
}

TerminalSession::TerminalSession(int keyboard_fd, int screen_fd, bool keys_unread) {
  g_session.keyboard_fd = keyboard_fd;
  g_session.screen_fd = screen_fd;
  g_session.keys_unread = keys_unread;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_session.event_read = fds[0];
    g_session.event_write = fds[1];
  }
  stack_t stack{};
  stack.ss_sp = g_signal_stack;
  stack.ss_size = sizeof g_signal_stack;
  sigaltstack(&stack, nullptr);

  for (int signal_number : kFatalSignals) SetHandler(signal_number, OnFatalSignal, SA_ONSTACK);
  // Output that nobody reads any more is an error of the write (EPIPE),
  // which ends the program in order, not a signal that kills it.
  signal(SIGPIPE, SIG_IGN);
  SetHandler(SIGTSTP, OnStop, SA_RESTART);
  SetHandler(SIGCONT, OnContinue, SA_RESTART);
  SetHandler(SIGWINCH, OnResize, SA_RESTART);
  std::atexit(LeaveModesAtExit);
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::Take() {
  if (g_session.keyboard_fd >= 0 && !g_session.have_saved &&
      tcgetattr(g_session.keyboard_fd, &g_session.saved) == 0) {
    termios raw = g_session.saved;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // No ISIG: Ctrl+C is a key like any other, as it is to the PC's BIOS.
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 0;  // reads never wait: the keyboard is polled
    raw.c_cc[VTIME] = 0;
    g_session.raw = raw;
    g_session.have_saved = true;
  }
  g_session.wanted = 1;
  EnterModes();
}

void TerminalSession::Restore() {
  g_session.wanted = 0;
  LeaveModes(false);
}

void TerminalSession::SetModes(std::string_view enter, std::string_view leave) {
  // Before Take(): no handler writes them until the terminal is taken.
  if (g_session.wanted) return;
  g_session.enter_modes = ModeBytes::Of(enter);
  g_session.leave_modes = ModeBytes::Of(leave);
}

void TerminalSession::SetScreenRows(int rows) {
  g_session.screen_rows = rows > 0 && rows <= pc::kScreenRows ? rows : 0;
}

void TerminalSession::HangUp() {
  // Our own handler restores the terminal, then the signal ends us; the
  // default action is the way out should the signal be blocked or ignored.
  SetHandler(SIGHUP, OnFatalSignal, SA_ONSTACK);
  raise(SIGHUP);
  Restore();
  std::_Exit(128 + SIGHUP);
}

int TerminalSession::event_fd() const { return g_session.event_read; }

bool TerminalSession::NextEvent(TerminalEvent& event) {
  char byte;
  if (g_session.event_read < 0 || read(g_session.event_read, &byte, 1) != 1) return false;
  event = static_cast<TerminalEvent>(byte);
  return true;
}

}  // namespace host
