// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/usage.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using host::Request;

// The host's paths as these tests have them: only these exist.
bool Exists(std::string_view word) {
  for (std::string_view path : {"/", "/media/usb", "/home/user/floppy.img", "/?"}) {
    if (word == path) return true;
  }
  return false;
}

// The words stay the caller's: the answer points into them.
host::CommandLine Read(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return host::ReadCommandLine(static_cast<int>(words.size()), argv.data(), Exists);
}

TEST(CommandLine, AFirstWordOfDashOrSlashIsAnOptionAndDecides) {
  struct {
    std::vector<std::string> argv;
    Request want;
    int first_tail_argument;
    std::string unrecognized;
  } cases[] = {
      // A drive argument, with whatever follows it, is the command tail.
      {{"volquill"}, Request::kTale, 1, ""},
      {{"volquill", "A:"}, Request::kTale, 1, ""},
      {{"volquill", "a"}, Request::kTale, 1, ""},
      {{"volquill", "A:\\SUB"}, Request::kTale, 1, ""},
      {{"volquill", "x", "--help"}, Request::kTale, 1, ""},
      {{"volquill", ""}, Request::kTale, 1, ""},
      {{"volquill", " -h"}, Request::kTale, 1, ""},  // the tail begins with a blank
      // The options, each spelling.
      {{"volquill", "--help"}, Request::kHelp, 2, ""},
      {{"volquill", "-h"}, Request::kHelp, 2, ""},
      {{"volquill", "-?"}, Request::kHelp, 2, ""},
      {{"volquill", "/?"}, Request::kHelp, 2, ""},
      {{"volquill", "--version"}, Request::kVersion, 2, ""},
      {{"volquill", "-V"}, Request::kVersion, 2, ""},
      {{"volquill", "--drives"}, Request::kDrives, 2, ""},
      // An absolute path is the drive, never an option: one that names
      // something, or one written as a path, which is then said to name
      // nothing. "/?" is the help whatever the host has.
      {{"volquill", "/media/usb"}, Request::kTale, 1, ""},
      {{"volquill", "/"}, Request::kTale, 1, ""},
      {{"volquill", "/home/user/floppy.img", "x"}, Request::kTale, 1, ""},
      {{"volquill", "/no/such/place"}, Request::kTale, 1, ""},
      {{"volquill", "/nosuch.img"}, Request::kTale, 1, ""},
      {{"volquill", "/?"}, Request::kHelp, 2, ""},
      {{"volquill", "--", "/media/usb"}, Request::kTale, 2, ""},
      // The first decides; what follows it is not read.
      {{"volquill", "--help", "--version"}, Request::kHelp, 2, ""},
      {{"volquill", "--version", "--bogus"}, Request::kVersion, 2, ""},
      {{"volquill", "--help", "x"}, Request::kHelp, 2, ""},
      {{"volquill", "--bogus", "--help"}, Request::kUnrecognized, 2, "--bogus"},
      // "--" ends the options: the drive argument follows.
      {{"volquill", "--"}, Request::kTale, 2, ""},
      {{"volquill", "--", "A:"}, Request::kTale, 2, ""},
      {{"volquill", "--", "-h"}, Request::kTale, 2, ""},
      // Anything else that looks like an option is none of ours.
      {{"volquill", "-"}, Request::kUnrecognized, 2, "-"},
      {{"volquill", "--HELP"}, Request::kUnrecognized, 2, "--HELP"},
      {{"volquill", "--help "}, Request::kUnrecognized, 2, "--help "},
      {{"volquill", "--versio"}, Request::kUnrecognized, 2, "--versio"},
      {{"volquill", "-hV"}, Request::kUnrecognized, 2, "-hV"},
      {{"volquill", "/h"}, Request::kUnrecognized, 2, "/h"},
      {{"volquill", "-v"}, Request::kUnrecognized, 2, "-v"},
      {{"volquill", "--help=x"}, Request::kUnrecognized, 2, "--help=x"},
  };
  for (auto& c : cases) {
    std::string line;
    for (const std::string& word : c.argv) line += "[" + word + "]";
    SCOPED_TRACE(line);
    host::CommandLine read = Read(c.argv);
    EXPECT_EQ(static_cast<int>(read.request), static_cast<int>(c.want));
    if (c.want != Request::kUnrecognized) {
      EXPECT_EQ(read.first_tail_argument, c.first_tail_argument);
    }
    if (c.want == Request::kUnrecognized) {
      EXPECT_EQ(read.unrecognized, c.unrecognized);
    }
  }
}

// A home that reads no paths (without path_exists) takes a word beginning
// with "/" as an option, as ever.
TEST(CommandLine, WithoutPathsASlashIsAnOption) {
  std::string words[] = {"volquill", "/media/usb"};
  char* argv[] = {words[0].data(), words[1].data(), nullptr};
  host::CommandLine read = host::ReadCommandLine(2, argv);
  EXPECT_EQ(static_cast<int>(read.request), static_cast<int>(Request::kUnrecognized));
  EXPECT_EQ(read.unrecognized, "/media/usb");
}

// The one table both builds read: DOS takes every word but "--" and
// "--drives".
TEST(OptionWords, EachWordAsTheTerminalBuildAndDosTakeIt) {
  struct {
    const char* word;
    Request terminal;
    Request dos;
  } cases[] = {
      {"/?", Request::kHelp, Request::kHelp},
      {"-?", Request::kHelp, Request::kHelp},
      {"-h", Request::kHelp, Request::kHelp},
      {"--help", Request::kHelp, Request::kHelp},
      {"--version", Request::kVersion, Request::kVersion},
      {"-V", Request::kVersion, Request::kVersion},
      {"--drives", Request::kDrives, Request::kUnrecognized},
      {"--", Request::kTale, Request::kUnrecognized},
      {"/X", Request::kUnrecognized, Request::kUnrecognized},
      {"-X", Request::kUnrecognized, Request::kUnrecognized},
      {"/H", Request::kUnrecognized, Request::kUnrecognized},
      {"-v", Request::kUnrecognized, Request::kUnrecognized},
      // A drive, or anything else that does not begin with - or /.
      {"A:", Request::kTale, Request::kTale},
      {"a:\\sub", Request::kTale, Request::kTale},
      {"?", Request::kTale, Request::kTale},
      {"", Request::kTale, Request::kTale},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(static_cast<int>(vq::RequestOf(c.word, false)), static_cast<int>(c.terminal));
    EXPECT_EQ(static_cast<int>(vq::RequestOf(c.word, true)), static_cast<int>(c.dos));
  }
}

// The DOS build reads the first word of its command tail.
TEST(OptionWords, TheFirstWordOfACommandTail) {
  struct {
    const char* tail;
    const char* word;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" /?", "/?"},
      {"/?", "/?"},
      {"\t-h A:", "-h"},
      {" A: /?", "A:"},
      {" /?x", "/?x"},
      {" --version\t", "--version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(vq::FirstWord(c.tail), c.word);
  }
}

TEST(Usage, TheTextsAreInTheUsualForm) {
  std::string_view help = host::HelpText();
  EXPECT_EQ(help.substr(0, 31), "Usage: volquill [DRIVE | PATH]\n");
  EXPECT_EQ(help.back(), '\n');
  size_t start = 0;
  while (start < help.size()) {
    size_t end = help.find('\n', start);
    SCOPED_TRACE(help.substr(start, end - start));
    EXPECT_LE(end - start, 79u) << "a line for an 80-column terminal";
    start = end + 1;
  }
  // Every option and every variable the program reads is told of.
  for (const host::Option& option : host::Options()) {
    EXPECT_NE(help.find(option.word), std::string_view::npos) << option.word;
  }
  for (const char* variable : {"VOLQUILL_DRIVE_", "NO_COLOR", "VOLQUILL_BLINK", "LC_ALL"}) {
    EXPECT_NE(help.find(variable), std::string_view::npos) << variable;
  }
  // GNU's form: name and version, the copyright, the licence.
  std::string version(host::VersionText());
  EXPECT_TRUE(std::regex_match(
      version, std::regex("volquill [0-9]+\\.[0-9]+\\.[0-9]+\n"
                          "Copyright \\(C\\) 2026 The Realm Quill developers\n"
                          "License MIT: <https://opensource.org/licenses/MIT>\\.\n"
                          "This is free software[^\n]*\n"
                          "There is NO WARRANTY[^\n]*\n")))
      << version;
}

}  // namespace
