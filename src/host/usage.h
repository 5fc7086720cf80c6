// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The options of the command line and the texts they print. A drive
// argument begins with a letter, so a first argument that begins with "-"
// or "/" cannot be one: the command line is then read as options, before
// the terminal is touched.
#pragma once

#include <span>
#include <string_view>

#include "tale/option_words.h"

namespace host {

// The option words are the DOS build's too: one table for both.
using Request = vq::OptionRequest;
using Option = vq::OptionWord;

struct CommandLine {
  Request request = Request::kTale;
  // For kTale: argv's first word of the drive argument (the command tail).
  int first_tail_argument = 1;
  // For kUnrecognized: the word as it was given.
  std::string_view unrecognized;
};

// Every option word the program knows.
std::span<const Option> Options();

// The first word decides, as GNU programs that act on an option when they
// meet it do: "--help --version" is help, "--version --bogus" the version,
// "--bogus --help" an error, and "-- A:" the drive A:.
CommandLine ReadCommandLine(int argc, char** argv);

std::string_view HelpText();
std::string_view VersionText();

}  // namespace host
