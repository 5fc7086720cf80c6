// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/blink_mode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using host::BlinkMode;

struct Case {
  const char* terminal;
  std::map<std::string, std::string> environment;
  BlinkMode want;
};

BlinkMode Choose(const Case& c, bool terminal_blinks) {
  return host::ChooseBlinkMode(
      [&c](const char* name) -> const char* {
        auto found = c.environment.find(name);
        return found == c.environment.end() ? nullptr : found->second.c_str();
      },
      terminal_blinks);
}

const Case kCases[] = {
    {"xterm", {{"TERM", "xterm-256color"}}, BlinkMode::kTerminal},
    {"GNOME Terminal", {{"TERM", "xterm-256color"}, {"VTE_VERSION", "7006"}}, BlinkMode::kTerminal},
    {"Konsole", {{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "230804"}}, BlinkMode::kTerminal},
    {"WezTerm", {{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "WezTerm"}}, BlinkMode::kTerminal},
    {"Windows Terminal through ssh", {{"TERM", "xterm-256color"}}, BlinkMode::kTerminal},
    {"macOS Terminal", {{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "Apple_Terminal"}},
     BlinkMode::kTerminal},
    {"no TERM at all", {}, BlinkMode::kTerminal},
    {"kitty", {{"TERM", "xterm-kitty"}, {"KITTY_WINDOW_ID", "1"}}, BlinkMode::kSoft},
    {"kitty through ssh", {{"TERM", "xterm-kitty"}}, BlinkMode::kSoft},
    {"kitty with TERM changed", {{"TERM", "xterm-256color"}, {"KITTY_WINDOW_ID", "3"}},
     BlinkMode::kSoft},
    {"Alacritty", {{"TERM", "alacritty"}, {"ALACRITTY_WINDOW_ID", "94"}}, BlinkMode::kSoft},
    {"Alacritty with TERM changed", {{"TERM", "xterm-256color"}, {"ALACRITTY_SOCKET", "/run/a"}},
     BlinkMode::kSoft},
    {"Alacritty through ssh", {{"TERM", "alacritty"}}, BlinkMode::kSoft},
    {"iTerm2", {{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "iTerm.app"}}, BlinkMode::kSoft},
    {"iTerm2 through ssh", {{"TERM", "xterm-256color"}, {"LC_TERMINAL", "iTerm2"}},
     BlinkMode::kSoft},
    {"tmux", {{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}},
     BlinkMode::kTerminal},
    {"tmux inside kitty", {{"TERM", "screen-256color"}, {"TMUX", "/tmp/t,2,0"},
      {"TERM_PROGRAM", "tmux"}, {"KITTY_WINDOW_ID", "1"}}, BlinkMode::kTerminal},
    {"tmux through ssh from Alacritty", {{"TERM", "screen"}, {"ALACRITTY_WINDOW_ID", "5"}},
     BlinkMode::kTerminal},
    {"GNU screen", {{"TERM", "screen.xterm-256color"}, {"STY", "123.pts-0.host"}},
     BlinkMode::kTerminal},
    {"empty variables say nothing", {{"TERM", "xterm"}, {"KITTY_WINDOW_ID", ""}, {"TMUX", ""}},
     BlinkMode::kTerminal},
    {"asked: soft", {{"TERM", "xterm"}, {"VOLQUILL_BLINK", "soft"}}, BlinkMode::kSoft},
    {"asked: off", {{"TERM", "xterm-kitty"}, {"VOLQUILL_BLINK", "off"}}, BlinkMode::kOff},
    {"asked: terminal, in kitty", {{"TERM", "xterm-kitty"}, {"VOLQUILL_BLINK", "terminal"}},
     BlinkMode::kTerminal},
    {"asked: soft, inside tmux", {{"TMUX", "/tmp/t,1,0"}, {"VOLQUILL_BLINK", "soft"}},
     BlinkMode::kSoft},
    {"an unknown request is no request", {{"TERM", "xterm-kitty"}, {"VOLQUILL_BLINK", "fast"}},
     BlinkMode::kSoft},
};

TEST(BlinkMode, ChosenByTheTerminalsVariablesUnlessAsked) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.terminal);
    EXPECT_EQ(static_cast<int>(Choose(c, true)), static_cast<int>(c.want));
  }
}

// A terminal whose terminfo entry has no blink attribute is blinked by the
// program, unless a sign of a known terminal or the user says otherwise.
TEST(BlinkMode, WithoutTheTerminalsBlinkTheProgramBlinks) {
  const Case cases[] = {
      {"an entry without blink", {{"TERM", "vq-steady"}}, BlinkMode::kSoft},
      {"asked: terminal", {{"TERM", "vq-steady"}, {"VOLQUILL_BLINK", "terminal"}},
       BlinkMode::kTerminal},
      {"asked: off", {{"TERM", "vq-steady"}, {"VOLQUILL_BLINK", "off"}}, BlinkMode::kOff},
      {"inside tmux", {{"TERM", "vq-steady"}, {"TMUX", "/tmp/t,1,0"}}, BlinkMode::kTerminal},
      {"kitty", {{"TERM", "xterm-kitty"}}, BlinkMode::kSoft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    EXPECT_EQ(static_cast<int>(Choose(c, false)), static_cast<int>(c.want));
  }
}

}  // namespace
