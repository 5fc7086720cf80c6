// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The options of the command line and the texts they print. A drive
// argument begins with a letter or is a path, so a first argument that
// begins with "-", or with "/" and names nothing, cannot be one: the
// command line is then read as options, before the terminal is touched.
#pragma once

#include <functional>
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
  // The option word as it was given: for kUnrecognized, the word refused;
  // for another request, what a home that does not answer it refuses.
  std::string_view unrecognized;
};

// Whether a word names an existing file or folder of the host.
using PathExists = std::function<bool(std::string_view word)>;

// Every option word the program knows.
std::span<const Option> Options();

// The first word decides, as GNU programs that act on an option when they
// meet it do: "--help --version" is help, "--version --bogus" the version,
// "--bogus --help" an error, and "-- A:" the drive A:. A first word that
// begins with "/" and is no option word of ours but an existing path
// (path_exists says) is the drive argument: "/media/usb" is a path, "/?"
// the help. Without path_exists no word is a path.
CommandLine ReadCommandLine(int argc, char** argv, const PathExists& path_exists = {});

std::string_view HelpText();
std::string_view VersionText();

}  // namespace host
