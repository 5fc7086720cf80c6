// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The user's terminal as the program holds it: raw keyboard mode, the
// drawing modes, and their undoing on every way out — the normal end, every
// signal whose default action ends the process (restore, then the signal's
// own default action), a crash where the signal allows it, a stop (restore;
// on continue take it back), and a stop that cannot happen because nobody
// could continue the program (it is the session's own command): that one is
// no stop at all, and raw mode stays. A handler's restore never waits long
// for a terminal that has stopped reading, and a second signal during it
// ends the program at once.
// After a signal the cursor stands at the start of the line under the
// screen, so that what the shell prints then ("Terminated") leaves the
// screen whole.
// Resizes and continues are reported through a pipe that a poll() can
// watch, so that the redraw happens outside the signal handler.
#pragma once

#include <string>
#include <string_view>

namespace host {

struct TerminalSize {
  int rows = 0;
  int columns = 0;  // 0 and 0: the size is not known
};

// The size of the terminal on fd.
TerminalSize QueryTerminalSize(int fd);

// The screen needs 80 columns and 24 rows (row 25 is then not drawn).
bool TerminalLargeEnough(TerminalSize size);
// "volquill: the terminal is 60x20; it needs at least 80x24"
std::string TooSmallMessage(TerminalSize size);

// What a signal asks of the program, read from the event pipe.
enum class TerminalEvent : char { kResized = 'W', kContinued = 'C' };

// One per process: it owns the signal handlers.
class TerminalSession {
 public:
  // keyboard_fd: the terminal to put in raw mode, or -1; screen_fd: the
  // terminal drawn on, or -1. With keys_unread the raw terminal is one whose
  // keys the program never reads (its input is redirected): what was typed
  // there is dropped at the restore rather than left for the shell.
  // Installs the handlers; changes nothing yet.
  TerminalSession(int keyboard_fd, int screen_fd, bool keys_unread = false);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // Raw mode on the keyboard terminal and the drawing modes on the screen.
  void Take();
  // Undoes Take(); more calls change nothing. The cursor stays where the
  // screen left it.
  void Restore();
  // The screen fills this many of the terminal's rows from the top (0:
  // none): a signal leaves the cursor in column 1 of the row under them.
  void SetScreenRows(int rows);
  // The sequences that take and give back the drawing modes (cursor hidden,
  // autowrap off), as far as the terminal has them; before Take(). Without
  // a call, the xterm ones.
  void SetModes(std::string_view enter, std::string_view leave);
  // The keyboard's terminal has gone without the hang-up signal (it was not
  // the controlling terminal): ends the program as that signal would.
  [[noreturn]] void HangUp();

  // Readable when a signal has left an event; -1 without one.
  int event_fd() const;
};

// The terminal given back as a signal gives it back (raw mode off, the
// drawing modes left, the cursor under the screen), without waiting long
// and without memory: for the last resort, when the program must end where
// it stands. Nothing happens without a taken session.
void RestoreTerminalNow();

// Whether a stop signal could stop this process: not when its process
// group is orphaned (no process of the session outside the group could
// continue it), as far as the line of its parents shows. Safe in a
// signal handler.
bool StopCanHappen();

}  // namespace host
