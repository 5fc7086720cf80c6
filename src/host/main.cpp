// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// volquill on a POSIX terminal: the host platform around the core, then the
// tale. The terminal is examined before anything touches it and restored on
// every way out (Exit, signals, crashes, exceptions).
#include <errno.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/containers/container_readers.h"
#include "host/terminal/blink_mode.h"
#include "host/events/blinking_clock.h"
#include "host/diagnostics.h"
#include "host/drive_argument.h"
#include "host/drive_list.h"
#include "host/terminal/glyph_table.h"
#include "host/events/tick_clock.h"
#include "host/kernel/host_dos.h"
#include "host/kernel/image_ahead.h"
#include "host/kernel/surveyed_drive.h"
#include "host/last_resort.h"
#include "host/events/event_loop.h"
#include "host/events/terminal_keyboard.h"
#include "host/posix_process.h"
#include "host/events/instant_waits.h"
#include "host/terminal/screen_model.h"
#include "host/standard_descriptors.h"
#include "host/stdout_text.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/display.h"
#include "host/usage.h"
#include "host/working_directory.h"
#include "tale/driver.h"

extern char** environ;

namespace {

bool NonEmpty(const char* value) { return value != nullptr && *value != '\0'; }

// The glyphs for the terminal's character set, as the locale names it; none
// (UTF-8 as it comes) for a UTF-8 locale.
std::optional<host::GlyphTable> GlyphsOfLocale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || host::IsUtf8Codeset(codeset)) return std::nullopt;
  // A glyph that the locale draws two cells wide would push the row apart.
  return host::GlyphsForCodeset(codeset, [](char32_t glyph) {
    return wcwidth(static_cast<wchar_t>(glyph)) == 1;
  });
}

// What stays the same for the whole run: what the terminal can do (from
// its terminfo entry), colours, blinking, glyphs.
host::RenderOptions BaseOptions(const host::GlyphTable* glyphs) {
  auto variable = [](const char* name) -> const char* { return std::getenv(name); };
  host::RenderOptions options;
  options.terminal = host::CapabilitiesOfTerminal(variable);
  if (NonEmpty(std::getenv("NO_COLOR"))) options.terminal.colours = 0;
  options.blink = host::ChooseBlinkMode(variable, options.terminal.blink);
  options.glyphs = glyphs;
  return options;
}

host::RenderOptions OptionsFor(host::RenderOptions options, host::TerminalSize size) {
  if (size.rows > 0 && size.rows < options.rows) options.rows = size.rows;
  if (size.columns > 0 && size.columns < options.columns) options.columns = size.columns;
  return options;
}

// The options' answers, before anything touches the terminal.
int Answer(const host::CommandLine& line) {
  switch (line.request) {
    case host::Request::kHelp:
      return host::WriteToStdout(host::HelpText()) ? 0 : 1;
    case host::Request::kVersion:
      return host::WriteToStdout(host::VersionText()) ? 0 : 1;
    default:
      (void)host::WriteAll(STDERR_FILENO, host::DiagnosticText(host::Diagnostic::kUnrecognizedOption,
                                                               line.unrecognized));
      return 2;
  }
}

// What the standard streams are, examined before anything touches them.
struct Streams {
  bool keys_from_terminal = false;
  bool stdout_to_terminal = false;
  bool screen_on_terminal = false;  // a terminal that can be drawn on
  // The tale goes to a file or a pipe (a pager, say) while the keys would
  // come from the terminal: nobody watches, so nothing waits, and the
  // terminal is neither read nor set: it is the pager's.
  bool Unwatched() const { return keys_from_terminal && !stdout_to_terminal; }
  bool KeysRead() const { return keys_from_terminal && !Unwatched(); }
};

Streams ExamineStreams() {
  const char* term = std::getenv("TERM");
  Streams streams;
  streams.keys_from_terminal = isatty(STDIN_FILENO);
  streams.stdout_to_terminal = isatty(STDOUT_FILENO);
  streams.screen_on_terminal = streams.stdout_to_terminal && !(term && std::strcmp(term, "dumb") == 0);
  return streams;
}

// The screen's bytes, checked as every write to standard output is: a
// terminal that has gone (EIO) ends the program as its hang-up would, even
// where no hang-up signal comes; any other failure ends it with status 1,
// told on standard error.
void SendToScreen(host::TerminalSession& session, std::string_view bytes) {
  int error = host::WriteAll(STDOUT_FILENO, bytes);
  if (error == 0) return;
  if (error == EIO) session.HangUp();
  session.Restore();
  host::ReportWriteError(error);
  std::exit(1);
}

int TellTale(std::string command_tail, host::DriveTable drives, const std::string& working_directory) {
  const Streams streams = ExamineStreams();
  host::TerminalSize size;
  if (streams.screen_on_terminal) {
    size = host::QueryTerminalSize(STDOUT_FILENO);
    if (!host::TerminalLargeEnough(size)) {
      (void)host::WriteAll(STDERR_FILENO, host::TooSmallMessage(size));
      return 2;
    }
  }

  // The terminal's modes are taken on the keyboard's terminal, or, when the
  // keys come from elsewhere, on the screen's: typed keys must not echo over
  // the screen there either.
  const int raw_fd = streams.KeysRead()            ? STDIN_FILENO
                     : streams.screen_on_terminal ? STDOUT_FILENO
                                                  : -1;
  host::TerminalSession session(raw_fd, streams.screen_on_terminal ? STDOUT_FILENO : -1,
                                !streams.KeysRead());
  try {
    // The screen and the redirected text alike follow the locale.
    std::optional<host::GlyphTable> glyphs = GlyphsOfLocale();
    const host::GlyphTable* locale_glyphs = glyphs ? &*glyphs : nullptr;
    const host::RenderOptions base = BaseOptions(locale_glyphs);
    session.SetModes(host::EnterModes(base.terminal), host::LeaveModes(base.terminal));
    host::ScreenModel screen;
    std::optional<host::TerminalDisplay> display;
    if (streams.screen_on_terminal) {
      host::RenderOptions options = OptionsFor(base, size);
      display.emplace(screen, [&session](std::string_view bytes) { SendToScreen(session, bytes); },
                      options);
      session.SetScreenRows(options.rows);
    }
    // The loop alone waits and reads the terminal; the clock sleeps in it
    // and the keyboard takes the keystrokes it has made.
    host::EventLoop events(
        {streams.KeysRead() ? STDIN_FILENO : -1, session.event_fd()},
        {[&display, &base, &session] {
           if (!display) return;
           host::RenderOptions options = OptionsFor(base, host::QueryTerminalSize(STDOUT_FILENO));
           session.SetScreenRows(options.rows);
           display->Redraw(options);
         },
         [&session] { session.HangUp(); }},
        host::MonotonicNanoseconds);
    host::TerminalKeyboard keyboard(events);
    host::InstantWaits instant(host::MonotonicNanoseconds());
    const bool unwatched = streams.Unwatched();
    std::function<int64_t()> monotonic = host::MonotonicNanoseconds;
    if (unwatched) monotonic = [&instant] { return instant.MonotonicNow(); };
    host::TickClock host_clock(host::LocalNanosecondsSinceMidnight(), monotonic(), monotonic,
                               unwatched ? static_cast<host::Waiter&>(instant) : events);
    // Only cells the program blinks itself wake a wait at each half.
    std::function<void(bool)> on_blink;
    if (display && base.blink == host::BlinkMode::kSoft) {
      on_blink = [&display](bool shown) { display->SetBlinkShown(shown); };
    }
    host::BlinkingClock clock(host_clock, std::move(on_blink));
    auto dos = host::MakeHostDos(std::move(drives), working_directory);
    host::PosixProcess process(
        screen,
        {std::move(command_tail), !streams.keys_from_terminal, !streams.screen_on_terminal,
         !streams.stdout_to_terminal, locale_glyphs},
        [&display, &session] {
          if (display) {
            // The screen stays after the end: blinking text stays readable.
            display->SetBlinkShown(true);
            display->Update();
          }
          session.Restore();
        },
        [&dos] { host::WriteDriveProblems(STDERR_FILENO, dos->DriveProblemLines()); });
    pc::Keyboard& keys = unwatched ? static_cast<pc::Keyboard&>(instant) : keyboard;
    // The drive is known from here: its root is read while the first
    // screens wait.
    dos->ReadRootAhead(host::SurveyedDrive(process, dos->CurrentDrive()), host::ReadDriveAhead);
    pc::Pc pc{screen, keys, clock, *dos, process};
    session.Take();
    vq::RunVolquill(pc);
  } catch (...) {
    // Memory that ran out, in any step: a DOS-style end, not a C++ message.
    host::EndOnFailure(std::current_exception());
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file, so that nothing takes their numbers.
  host::OpenClosedStandardDescriptors();
  host::InstallLastResort();
  // Output that nobody reads any more is an error of the write (EPIPE),
  // which ends the program in order, not a signal that kills it.
  signal(SIGPIPE, SIG_IGN);
  // The containers' library-backed readers: each loaded from its module
  // when an image of its format is first opened.
  host::UseLibraryReaders(host::ReaderModules());
  const host::CommandLine line = host::ReadCommandLine(
      argc, argv, [](std::string_view word) { return host::StatError(std::string(word)) == 0; });
  if (line.request != host::Request::kTale && line.request != host::Request::kDrives) return Answer(line);
  const std::string working_directory = host::WorkingDirectory();
  host::DriveTable drives =
      host::MakeDriveTable(host::DriveSettingsFromEnvironment(environ), working_directory);
  if (line.request == host::Request::kDrives) {
    return host::WriteToStdout(host::DriveListText(drives, working_directory)) ? 0 : 1;
  }
  host::TaleStart start = host::StartTale(argc, argv, line.first_tail_argument, working_directory, drives);
  if (!start.refusal.empty()) {
    host::WriteDriveProblems(STDERR_FILENO, {start.refusal});
    return 1;
  }
  return TellTale(std::move(start.tail), std::move(drives), working_directory);
}
