// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/usage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using host::UsageRequest;

UsageRequest Asked(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return host::UsageRequested(static_cast<int>(words.size()), argv.data());
}

TEST(Usage, OnlyACommandLineOfExactlyOneOfTheWordsAsks) {
  struct {
    std::vector<std::string> argv;
    UsageRequest want;
  } cases[] = {
      {{"volquill", "--help"}, UsageRequest::kHelp},
      {{"volquill", "--version"}, UsageRequest::kVersion},
      {{"volquill"}, UsageRequest::kNone},
      {{"volquill", "A:"}, UsageRequest::kNone},
      {{"volquill", "--help", "x"}, UsageRequest::kNone},
      {{"volquill", "x", "--help"}, UsageRequest::kNone},
      {{"volquill", "--HELP"}, UsageRequest::kNone},
      {{"volquill", "-h"}, UsageRequest::kNone},
      {{"volquill", "--help "}, UsageRequest::kNone},
      {{"volquill", "--versio"}, UsageRequest::kNone},
  };
  for (auto& c : cases) {
    std::string line;
    for (const std::string& word : c.argv) line += "[" + word + "]";
    SCOPED_TRACE(line);
    EXPECT_EQ(static_cast<int>(Asked(c.argv)), static_cast<int>(c.want));
  }
}

// The built program's standard output and status for a command line.
struct Ran {
  std::string out;
  int status = -1;
};

Ran RunProgram(const std::string& arguments) {
  Ran ran;
  std::string command = std::string("'") + VOLQUILL_BINARY + "' " + arguments + " </dev/null 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.out.append(buffer, count);
  int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(Usage, TheProgramPrintsTheTextsAndSucceeds) {
  struct {
    const char* arguments;
    std::string_view want;
  } cases[] = {
      {"--help", host::HelpText()},
      {"--version", host::VersionText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    Ran ran = RunProgram(c.arguments);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, c.want);  // nothing on standard error, no escape sequence
  }
}

TEST(Usage, TheTextsAreInTheUsualForm) {
  std::string_view help = host::HelpText();
  EXPECT_EQ(help.substr(0, 24), "Usage: volquill [DRIVE]\n");
  EXPECT_EQ(help.back(), '\n');
  size_t start = 0;
  while (start < help.size()) {
    size_t end = help.find('\n', start);
    SCOPED_TRACE(help.substr(start, end - start));
    EXPECT_LE(end - start, 79u) << "a line for an 80-column terminal";
    start = end + 1;
  }
  // Every variable the program reads is told of.
  for (const char* variable : {"VOLQUILL_DRIVE_", "NO_COLOR", "VOLQUILL_BLINK", "LC_ALL"}) {
    EXPECT_NE(help.find(variable), std::string_view::npos) << variable;
  }
  EXPECT_EQ(host::VersionText(), "volquill 1.0\n");
}

}  // namespace
