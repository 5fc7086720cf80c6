// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// volquill in the Windows console: the options, answered before the console
// is touched, then the tale over Windows' own drives, drawn with the
// terminal home's screen model and renderer in the console's
// virtual-terminal mode. The console is put back on every way out (the
// end, Ctrl+C and its kin through the session's control handler).
#include <windows.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/diagnostics.h"
#include "host/events/blinking_clock.h"
#include "host/events/instant_waits.h"
#include "host/events/tick_clock.h"
#include "host/kernel/dos_kernel.h"
#include "host/terminal/blink_mode.h"
#include "host/terminal/display.h"
#include "host/terminal/renderer.h"
#include "host/terminal/screen_model.h"
#include "host/usage.h"
#include "tale/driver.h"
#include "windows/console/console_cells.h"
#include "windows/console/console_events.h"
#include "windows/console/console_session.h"
#include "windows/process_arguments.h"
#include "windows/system/standard_handles.h"
#include "windows/drives/drive_list.h"
#include "windows/drives/path_argument.h"
#include "windows/drives/windows_drives.h"
#include "windows/windows_help.h"
#include "windows/windows_process.h"
#include "windows/windows_time.h"

namespace {

using windows::StandardHandle;

int Answer(const host::CommandLine& line) {
  switch (line.request) {
    case host::Request::kHelp:
      return windows::WriteToStdout(windows::HelpText()) ? 0 : 1;
    case host::Request::kVersion:
      return windows::WriteToStdout(host::VersionText()) ? 0 : 1;
    default:
      windows::WriteToStderr(
          host::DiagnosticText(host::Diagnostic::kUnrecognizedOption, line.unrecognized));
      return 2;
  }
}

// What the standard handles are, examined before anything touches them;
// as in the terminal home, a tale that goes to a file or a pipe while the
// keys would come from the console is watched by nobody.
struct Streams {
  bool keys_from_console = false;
  bool stdout_to_console = false;
  bool Unwatched() const { return keys_from_console && !stdout_to_console; }
  bool KeysRead() const { return keys_from_console && !Unwatched(); }
};

Streams ExamineStreams() {
  return {windows::IsConsole(StandardHandle::kInput), windows::IsConsole(StandardHandle::kOutput)};
}

struct ConsoleSize {
  int rows = 0;
  int columns = 0;  // 0 and 0: not known
};

// The console's visible window, in rows and columns.
ConsoleSize WindowSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(windows::HandleOf(StandardHandle::kOutput), &info)) return {};
  return {info.srWindow.Bottom - info.srWindow.Top + 1, info.srWindow.Right - info.srWindow.Left + 1};
}

// The screen needs 80 columns and 24 rows (row 25 is then not drawn), as
// on a terminal.
bool LargeEnough(ConsoleSize size) {
  if (size.rows == 0 && size.columns == 0) return true;
  return size.columns >= pc::kScreenColumns && size.rows >= pc::kScreenRows - 1;
}

std::string TooSmallMessage(ConsoleSize size) {
  return "volquill: the console is " + std::to_string(size.columns) + "x" +
         std::to_string(size.rows) + "; it needs at least " + std::to_string(pc::kScreenColumns) +
         "x" + std::to_string(pc::kScreenRows - 1) + "\n";
}

// Memory that ran out, in any step, ends the run as DOS would say it.
host::Diagnostic DiagnosticOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return host::Diagnostic::kInsufficientMemory;
  } catch (...) {
    return host::Diagnostic::kUnprintableError;
  }
}

// What the console can do: all the renderer sends, as Windows' virtual
// terminal has it; NO_COLOR and VOLQUILL_BLINK as in the terminal home.
host::RenderOptions BaseOptions() {
  auto variable = [](const char* name) -> const char* { return std::getenv(name); };
  host::RenderOptions options;
  options.terminal = host::kXtermSubset;
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') options.terminal.colours = 0;
  options.blink = host::ChooseBlinkMode(variable, options.terminal.blink);
  return options;
}

host::RenderOptions OptionsFor(host::RenderOptions options, ConsoleSize size) {
  if (size.rows > 0 && size.rows < options.rows) options.rows = size.rows;
  if (size.columns > 0 && size.columns < options.columns) options.columns = size.columns;
  return options;
}

// Lines said when the program ends, under the screen it leaves.
std::vector<std::string>& LinesAtExit() {
  static std::vector<std::string> lines;
  return lines;
}

void SayLinesAtExit() {
  for (const std::string& line : LinesAtExit()) windows::WriteToStderr("volquill: " + line + "\n");
}

void SendToScreen(windows::ConsoleSession& session, std::string_view bytes) {
  unsigned long error = session.Write(bytes);
  if (error == 0) return;
  session.Restore();
  windows::ReportWriteError(error);
  std::exit(1);
}

int TellTale(host::DriveVolumes volumes, std::vector<std::string> problems, std::string command_tail) {
  const Streams streams = ExamineStreams();
  void* input = streams.KeysRead() ? windows::HandleOf(StandardHandle::kInput) : nullptr;
  void* output = streams.stdout_to_console ? windows::HandleOf(StandardHandle::kOutput) : nullptr;
  ConsoleSize size;
  if (output != nullptr) {
    size = WindowSize();
    if (!LargeEnough(size)) {
      windows::WriteToStderr(TooSmallMessage(size));
      return 2;
    }
  }
  windows::ConsoleSession session(input, output);
  try {
    host::RenderOptions base = BaseOptions();
    const auto drawing = session.Take(host::EnterModes(base.terminal), host::LeaveModes(base.terminal));
    // The console's cells cannot blink: the program blinks them.
    const bool cells = drawing == windows::ConsoleSession::Drawing::kCells;
    if (cells && base.blink == host::BlinkMode::kTerminal) base.blink = host::BlinkMode::kSoft;
    host::ScreenModel screen;
    std::optional<host::TerminalDisplay> display;
    std::optional<windows::ConsoleCells> console_cells;
    if (output != nullptr && cells) {
      console_cells.emplace(screen, output);
    } else if (output != nullptr) {
      display.emplace(screen, [&session](std::string_view bytes) { SendToScreen(session, bytes); },
                      OptionsFor(base, size));
    }
    // The screen's three calls, on whichever draws it.
    auto update = [&display, &console_cells] {
      if (display) display->Update();
      if (console_cells) console_cells->Update();
    };
    auto set_blink_shown = [&display, &console_cells](bool shown) {
      if (display) display->SetBlinkShown(shown);
      if (console_cells) console_cells->SetBlinkShown(shown);
    };
    windows::ConsoleEvents events(
        input,
        [&display, &console_cells, &base] {
          if (display) display->Redraw(OptionsFor(base, WindowSize()));
          if (console_cells) console_cells->Redraw();
        },
        windows::PerformanceNanoseconds);
    host::InstantWaits instant(windows::PerformanceNanoseconds());
    const bool unwatched = streams.Unwatched();
    std::function<int64_t()> monotonic = windows::PerformanceNanoseconds;
    if (unwatched) monotonic = [&instant] { return instant.MonotonicNow(); };
    host::TickClock host_clock(windows::LocalNanosecondsSinceMidnight(), monotonic(), monotonic,
                               unwatched ? static_cast<host::Waiter&>(instant) : events);
    std::function<void(bool)> on_blink;
    if (output != nullptr && base.blink == host::BlinkMode::kSoft) on_blink = set_blink_shown;
    host::BlinkingClock clock(host_clock, std::move(on_blink));
    host::DosKernel dos(std::move(volumes), windows::WorkingDirectory());
    LinesAtExit() = std::move(problems);
    windows::WindowsProcess process(
        screen,
        {std::move(command_tail), !streams.keys_from_console, !streams.stdout_to_console,
         !streams.stdout_to_console},
        [&update, &set_blink_shown, &session, output] {
          if (output != nullptr) {
            // The screen stays after the end: blinking text stays readable.
            set_blink_shown(true);
            update();
          }
          session.Restore();
        },
        SayLinesAtExit);
    pc::Keyboard& keys = unwatched ? static_cast<pc::Keyboard&>(instant) : events;
    pc::Pc pc{screen, keys, clock, dos, process};
    vq::RunVolquill(pc);
  } catch (...) {
    session.Restore();
    windows::WriteToStderr(host::DiagnosticText(DiagnosticOf(std::current_exception()), {}));
  }
  return 1;
}

}  // namespace

int main() {
  // A drive that has no medium is "not ready" to the program, never a box
  // that asks the user to insert a disk.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // Every file the C library opens (an ImageDisk file, say) is read as
  // bytes, never as text.
  _fmode = _O_BINARY;
  windows::ProcessArguments arguments;
  const host::CommandLine line = host::ReadCommandLine(arguments.argc(), arguments.argv());
  if (line.request != host::Request::kTale && line.request != host::Request::kDrives) {
    return Answer(line);
  }
  // The drives before the console: a path argument that is no drive ends
  // the run before anything is drawn.
  std::vector<std::string> problems;
  const std::map<char, std::string> settings = windows::DriveSettings();
  host::DriveVolumes volumes = windows::MakeDrives(settings, problems);
  if (line.request == host::Request::kDrives) {
    return windows::WriteToStdout(windows::DriveListText(volumes, settings, problems)) ? 0 : 1;
  }
  windows::TaleStart start = windows::StartTale(arguments.argc(), arguments.argv(),
                                                line.first_tail_argument, volumes, problems);
  if (!start.refusal.empty()) {
    windows::WriteToStderr(start.refusal);
    return 1;
  }
  return TellTale(std::move(volumes), std::move(problems), std::move(start.tail));
}
