// volquill on a POSIX terminal: the host platform around the core, then the
// tale. The terminal is examined before anything touches it and restored on
// every way out (Exit, signals, crashes, exceptions).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "host/command_tail.h"
#include "host/host_clock.h"
#include "host/host_dos.h"
#include "host/host_events.h"
#include "host/host_keyboard.h"
#include "host/host_process.h"
#include "host/screen_model.h"
#include "host/terminal.h"
#include "host/terminal_display.h"
#include "host/usage.h"
#include "tale/driver.h"

extern char** environ;

namespace {

bool NonEmpty(const char* value) { return value != nullptr && *value != '\0'; }

host::RenderOptions OptionsFor(host::TerminalSize size) {
  host::RenderOptions options;
  options.colour = !NonEmpty(std::getenv("NO_COLOR"));
  if (size.rows > 0 && size.rows < options.rows) options.rows = size.rows;
  if (size.columns > 0 && size.columns < options.columns) options.columns = size.columns;
  return options;
}

std::string WorkingDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? path : "/";
}

int Usage(host::UsageRequest request) {
  std::string_view text =
      request == host::UsageRequest::kHelp ? host::HelpText() : host::VersionText();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto request = host::UsageRequested(argc, argv); request != host::UsageRequest::kNone) {
    return Usage(request);
  }
  const char* term = std::getenv("TERM");
  const bool keys_from_terminal = isatty(STDIN_FILENO);
  const bool screen_on_terminal = isatty(STDOUT_FILENO) && !(term && std::strcmp(term, "dumb") == 0);
  host::TerminalSize size;
  if (screen_on_terminal) {
    size = host::QueryTerminalSize(STDOUT_FILENO);
    if (!host::TerminalLargeEnough(size)) {
      std::string message = host::TooSmallMessage(size);
      std::fwrite(message.data(), 1, message.size(), stderr);
      return 2;
    }
  }

  host::TerminalSession session(keys_from_terminal ? STDIN_FILENO : -1,
                                screen_on_terminal ? STDOUT_FILENO : -1);
  try {
    host::ScreenModel screen;
    std::optional<host::TerminalDisplay> display;
    if (screen_on_terminal) display.emplace(screen, STDOUT_FILENO, OptionsFor(size));
    host::HostKeyboard keyboard(keys_from_terminal ? STDIN_FILENO : -1, host::MonotonicNanoseconds);
    host::HostEvents events(
        keyboard, &session,
        [&display](host::TerminalEvent) {
          if (display) display->Redraw(OptionsFor(host::QueryTerminalSize(STDOUT_FILENO)));
        },
        host::MonotonicNanoseconds);
    host::HostClock clock(host::LocalNanosecondsSinceMidnight(), host::MonotonicNanoseconds(),
                          host::MonotonicNanoseconds, events);
    auto dos = host::MakeHostDos(host::DriveSettingsFromEnvironment(environ), WorkingDirectory());
    host::HostProcess process(
        screen,
        {host::CommandTailFromArguments(argc, argv), !keys_from_terminal, !screen_on_terminal},
        [&display, &session] {
          if (display) display->Update();
          session.Restore();
        });
    pc::Pc pc{screen, keyboard, clock, *dos, process};
    session.Take();
    vq::RunVolquill(pc);
  } catch (const std::exception& error) {
    session.Restore();
    std::fprintf(stderr, "volquill: %s\n", error.what());
  } catch (...) {
    session.Restore();
    std::fprintf(stderr, "volquill: internal error\n");
  }
  return 1;
}
