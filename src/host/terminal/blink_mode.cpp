// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/blink_mode.h"

#include <string_view>

namespace host {
namespace {

enum class Match : uint8_t { kSet, kEquals, kStartsWith };

// One sign of a terminal in the environment. The first that holds decides.
struct Sign {
  const char* variable;
  Match match;
  std::string_view value;
  BlinkMode mode;
};

constexpr Sign kSigns[] = {
    // A multiplexer first: a kitty's KITTY_WINDOW_ID lives on in the tmux
    // started there, and tmux draws on whatever terminal attaches.
    {"TMUX", Match::kSet, {}, BlinkMode::kTerminal},
    {"STY", Match::kSet, {}, BlinkMode::kTerminal},
    {"TERM_PROGRAM", Match::kEquals, "tmux", BlinkMode::kTerminal},
    {"TERM", Match::kStartsWith, "tmux", BlinkMode::kTerminal},
    {"TERM", Match::kStartsWith, "screen", BlinkMode::kTerminal},
    // kitty and Alacritty never blink text.
    {"TERM", Match::kEquals, "xterm-kitty", BlinkMode::kSoft},
    {"KITTY_WINDOW_ID", Match::kSet, {}, BlinkMode::kSoft},
    {"TERM", Match::kStartsWith, "alacritty", BlinkMode::kSoft},
    {"ALACRITTY_WINDOW_ID", Match::kSet, {}, BlinkMode::kSoft},
    {"ALACRITTY_SOCKET", Match::kSet, {}, BlinkMode::kSoft},
    // iTerm2 blinks only when its profile says so, which is not the default.
    // Its LC_TERMINAL travels through ssh with the locale variables.
    {"TERM_PROGRAM", Match::kEquals, "iTerm.app", BlinkMode::kSoft},
    {"LC_TERMINAL", Match::kEquals, "iTerm2", BlinkMode::kSoft},
};

struct Choice {
  std::string_view word;
  BlinkMode mode;
};

constexpr Choice kChoices[] = {
    {"terminal", BlinkMode::kTerminal},
    {"soft", BlinkMode::kSoft},
    {"off", BlinkMode::kOff},
};

bool Holds(const Sign& sign, const char* value) {
  if (value == nullptr || *value == '\0') return false;
  std::string_view text = value;
  switch (sign.match) {
    case Match::kSet:
      return true;
    case Match::kEquals:
      return text == sign.value;
    case Match::kStartsWith:
      return text.substr(0, sign.value.size()) == sign.value;
  }
  return false;
}

}  // namespace

BlinkMode ChooseBlinkMode(const EnvironmentLookup& variable, bool terminal_blinks) {
  if (const char* asked = variable("VOLQUILL_BLINK")) {
    for (const Choice& choice : kChoices) {
      if (choice.word == asked) return choice.mode;
    }
  }
  for (const Sign& sign : kSigns) {
    if (Holds(sign, variable(sign.variable))) return sign.mode;
  }
  return terminal_blinks ? BlinkMode::kTerminal : BlinkMode::kSoft;
}

}  // namespace host
