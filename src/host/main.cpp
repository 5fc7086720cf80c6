// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// volquill on a POSIX terminal: the host platform around the core, then the
// tale. The terminal is examined before anything touches it and restored on
// every way out (Exit, signals, crashes, exceptions).
#include <langinfo.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cwchar>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "host/blink_mode.h"
#include "host/blinking_clock.h"
#include "host/command_tail.h"
#include "host/glyph_table.h"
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

// What stays the same for the whole run: colours, blinking, glyphs.
host::RenderOptions BaseOptions(const host::GlyphTable* glyphs) {
  host::RenderOptions options;
  options.colour = !NonEmpty(std::getenv("NO_COLOR"));
  options.blink = host::ChooseBlinkMode([](const char* name) { return std::getenv(name); });
  options.glyphs = glyphs;
  return options;
}

host::RenderOptions OptionsFor(host::RenderOptions options, host::TerminalSize size) {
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

  // The terminal's modes are taken on the keyboard's terminal, or, when the
  // keys come from elsewhere, on the screen's: typed keys must not echo over
  // the screen there either.
  const int raw_fd = keys_from_terminal ? STDIN_FILENO : screen_on_terminal ? STDOUT_FILENO : -1;
  host::TerminalSession session(raw_fd, screen_on_terminal ? STDOUT_FILENO : -1,
                                !keys_from_terminal);
  try {
    std::optional<host::GlyphTable> glyphs;
    if (screen_on_terminal) glyphs = GlyphsOfLocale();
    const host::RenderOptions base = BaseOptions(glyphs ? &*glyphs : nullptr);
    host::ScreenModel screen;
    std::optional<host::TerminalDisplay> display;
    if (screen_on_terminal) display.emplace(screen, STDOUT_FILENO, OptionsFor(base, size));
    host::HostKeyboard keyboard(keys_from_terminal ? STDIN_FILENO : -1, host::MonotonicNanoseconds);
    host::HostEvents events(
        keyboard, &session,
        [&display, &base](host::TerminalEvent) {
          if (display) display->Redraw(OptionsFor(base, host::QueryTerminalSize(STDOUT_FILENO)));
        },
        host::MonotonicNanoseconds);
    host::HostClock host_clock(host::LocalNanosecondsSinceMidnight(), host::MonotonicNanoseconds(),
                               host::MonotonicNanoseconds, events);
    host::BlinkingClock clock(host_clock, [&display](bool shown) {
      if (display) display->SetBlinkShown(shown);
    });
    auto dos = host::MakeHostDos(host::DriveSettingsFromEnvironment(environ), WorkingDirectory());
    host::HostProcess process(
        screen,
        {host::CommandTailFromArguments(argc, argv), !keys_from_terminal, !screen_on_terminal},
        [&display, &session] {
          if (display) {
            // The screen stays after the end: blinking text stays readable.
            display->SetBlinkShown(true);
            display->Update();
          }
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
