// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/terminal_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "host/linux/linux_calls.h"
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
  bool stops_handled = false;  // false: the stop signal was ignored at start
  termios saved{};
  termios raw{};
  int event_read = -1;
  int event_write = -1;
  volatile sig_atomic_t wanted = 0;  // between Take() and Restore()
  volatile sig_atomic_t taken = 0;   // the terminal may be in our modes now
  volatile sig_atomic_t screen_rows = 0;
  volatile sig_atomic_t ending = 0;  // a handler is restoring before the end
  // The screen's file status flags while a handler has made its writes
  // non-blocking (-1: untouched), put back by whoever ends the program.
  volatile sig_atomic_t borrowed_flags = -1;
  // The drawing modes as the terminal's entry gives them; prepared bytes,
  // since a handler writes them.
  ModeBytes enter_modes = ModeBytes::Of(kEnterModes);
  ModeBytes leave_modes = ModeBytes::Of(kLeaveModes);
};
SessionState g_session;

// Room for a handler when the stack itself has overflowed.
alignas(16) char g_signal_stack[64 * 1024];

// Every signal whose default action ends the process, the real-time ones
// aside (they are numbers, not names: see ForEachEndingSignal).
constexpr int kEndingSignals[] = {
    SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGIO,   SIGSEGV,   SIGBUS,  SIGFPE,    SIGILL,
    SIGABRT,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The signals of the other handlers: none of them runs inside another.
constexpr int kEventSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

template <typename Action>
void ForEachEndingSignal(Action action) {
  for (int signal_number : kEndingSignals) action(signal_number);
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) action(signal_number);
#endif
}

// A terminal that has stopped reading gets this long to take a handler's
// restore; then the program ends without it rather than hang.
constexpr int64_t kRestoreNanoseconds = 500'000'000;

// Async-signal-safe from here to the handlers' end.
int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// deadline: 0 waits for as long as the terminal takes (the normal way
// out, which waits like any program's last write); otherwise the bytes
// go as far as they can until then.
void WriteAll(int fd, std::string_view bytes, int64_t deadline) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = write(fd, data, left);
    if (written > 0) {
      data += written;
      left -= static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
    int64_t wait = deadline == 0 ? -1 : (deadline - Now()) / 1'000'000;
    if (deadline != 0 && wait <= 0) return;
    pollfd writable{fd, POLLOUT, 0};
    if (poll(&writable, 1, static_cast<int>(wait)) == 0) return;
  }
}

// A handler writes without blocking: the flag is on the open file that
// the shell shares, so it is put back before the program ends.
void BorrowNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK)) return;
  g_session.borrowed_flags = flags;
  if (fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) g_session.borrowed_flags = -1;
}

void GiveBackFlags() {
  int flags = g_session.borrowed_flags;
  if (flags < 0) return;
  fcntl(g_session.screen_fd, F_SETFL, flags);
  g_session.borrowed_flags = -1;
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

// in_handler: for a signal, whose end or stop the shell reports next: the
// cursor goes under the screen, and the writes wait a bounded time.
// The keyboard's modes come back first: they never wait for the terminal,
// and they are what the shell needs most should a second signal cut the
// writes short.
void LeaveModes(bool in_handler) {
  if (!g_session.taken) return;
  if (g_session.have_saved) {
    if (g_session.keys_unread) tcflush(g_session.keyboard_fd, TCIFLUSH);
    tcsetattr(g_session.keyboard_fd, TCSANOW, &g_session.saved);
  }
  if (g_session.screen_fd >= 0) {
    int64_t deadline = 0;
    if (in_handler) {
      deadline = Now() + kRestoreNanoseconds;
      BorrowNonBlocking(g_session.screen_fd);
    }
    // Attributes first: a line that the move scrolls in is the terminal's own colour.
    WriteAll(g_session.screen_fd, g_session.leave_modes.view(), deadline);
    char buffer[16];
    int rows = g_session.screen_rows;
    if (in_handler && rows > 0) WriteAll(g_session.screen_fd, LineUnderScreen(buffer, rows), deadline);
    GiveBackFlags();
  }
  g_session.taken = 0;
}

// in_handler as for LeaveModes.
void EnterModes(bool in_handler) {
  if (g_session.taken) return;
  g_session.taken = 1;  // before the change: a signal during it undoes it
  if (g_session.have_saved) tcsetattr(g_session.keyboard_fd, TCSANOW, &g_session.raw);
  if (g_session.screen_fd >= 0) {
    int64_t deadline = 0;
    if (in_handler) {
      deadline = Now() + kRestoreNanoseconds;
      BorrowNonBlocking(g_session.screen_fd);
    }
    WriteAll(g_session.screen_fd, g_session.enter_modes.view(), deadline);
    GiveBackFlags();
  }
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
  sigemptyset(&action.sa_mask);
  for (int event : kEventSignals) sigaddset(&action.sa_mask, event);
  // The event handlers' writes are bounded, and an ending waits for them;
  // an ending handler lets a second ending signal in, to end at once.
  if (handler != SIG_DFL && handler != SIG_IGN && !(flags & SA_NODEFER)) {
    ForEachEndingSignal([&](int ending) { sigaddset(&action.sa_mask, ending); });
  }
  sigaction(signal_number, &action, nullptr);
}

bool IgnoredAtStart(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Restore, then die of the signal as if we had never caught it. No signal
// is blocked in here (SA_NODEFER, and no other ending signal in the mask):
// the raise() ends us at once, and a second ending signal, the same or
// another, that comes during the restore finds it under way and ends the
// program without waiting for it.
void OnEndingSignal(int signal_number) {
  if (g_session.ending) {
    GiveBackFlags();
  } else {
    g_session.ending = 1;
    LeaveModes(true);
  }
  SetHandler(signal_number, SIG_DFL, 0);
  raise(signal_number);
}

constexpr int kEndingFlags = SA_ONSTACK | SA_NODEFER;

void TakeBack() {
  // What was typed while we were stopped went to the terminal's own
  // echo, in front of the user's eyes: it is no keystroke for us.
  if (g_session.have_saved) tcflush(g_session.keyboard_fd, TCIFLUSH);
  EnterModes(true);
  Notify(TerminalEvent::kContinued);
}

void OnStop(int) {
  int saved_errno = errno;
  // The kernel drops a stop that nobody could continue; so does this, so
  // that the terminal stays as the program needs it.
  if (!StopCanHappen()) {
    errno = saved_errno;
    return;
  }
  LeaveModes(true);
  // The stop itself: the default action, let in here rather than on return,
  // so that what follows knows whether it came.
  SetHandler(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  SetHandler(SIGTSTP, OnStop, SA_RESTART | SA_ONSTACK);
  // After a real stop the continue signal waits, blocked here, and its
  // handler takes the terminal back; without one the kernel dropped the
  // stop after all, and the terminal is taken back now.
  sigset_t pending;
  sigemptyset(&pending);
  if (g_session.wanted && sigpending(&pending) == 0 && !sigismember(&pending, SIGCONT) &&
      InForeground()) {
    TakeBack();
  }
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  if (g_session.wanted && InForeground()) TakeBack();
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

  // A signal ignored at start stays ignored (nohup, a shell without job
  // control): whoever started the program asked for that.
  ForEachEndingSignal([](int signal_number) {
    if (!IgnoredAtStart(signal_number)) SetHandler(signal_number, OnEndingSignal, kEndingFlags);
  });
  // Output that nobody reads any more is an error of the write (EPIPE),
  // which ends the program in order, not a signal that kills it.
  signal(SIGPIPE, SIG_IGN);
  g_session.stops_handled = !IgnoredAtStart(SIGTSTP);
  if (g_session.stops_handled) SetHandler(SIGTSTP, OnStop, SA_RESTART | SA_ONSTACK);
  SetHandler(SIGCONT, OnContinue, SA_RESTART | SA_ONSTACK);
  SetHandler(SIGWINCH, OnResize, SA_RESTART | SA_ONSTACK);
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
  EnterModes(false);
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
  SetHandler(SIGHUP, OnEndingSignal, kEndingFlags);
  raise(SIGHUP);
  Restore();
  std::_Exit(128 + SIGHUP);
}

void RestoreTerminalNow() {
  g_session.wanted = 0;
  LeaveModes(true);
}

bool StopCanHappen() {
  if (!g_session.stops_handled) return false;
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  // getsid() and getpgid() are plain system calls, as safe here as getpgrp().
  pid_t pid = getppid();
  for (int depth = 0; depth < 64 && pid > 0; ++depth) {
    pid_t its_session = getsid(pid);
    if (its_session < 0) return true;  // cannot tell: the kernel decides
    if (its_session != session) return false;
    // A parent of this session in another group (a shell with job
    // control) can continue the group.
    if (getpgid(pid) != group) return true;
    pid = ParentOf(pid);
  }
  return true;
}

int TerminalSession::event_fd() const { return g_session.event_read; }

}  // namespace host
