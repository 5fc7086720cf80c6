// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/drive_argument.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/command_tail.h"
#include "host/kernel/drive_opening.h"

namespace host {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "a:", "Q:", "A:\SUB": a letter and its colon, read as DOS reads it,
// whatever the host has of that name.
bool IsLetterForm(std::string_view word) { return word.size() >= 2 && IsLetter(word[0]) && word[1] == ':'; }

}  // namespace

int StatError(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? 0 : errno;
}

DriveArgument ReadDriveArgument(std::string_view word, const PathError& path_error) {
  if (word.empty() || IsLetterForm(word)) return {};
  std::string path(word);
  int error = path_error(path);
  if (error == 0) return {ArgumentKind::kPath, path, 0};
  std::string disk = WithoutPartition(word);
  if (!disk.empty() && path_error(disk) == 0) return {ArgumentKind::kPath, path, 0};
  if (word.find_first_of("/.") == std::string_view::npos) return {};
  return {ArgumentKind::kNoSuchPath, path, error};
}

TaleStart StartTale(int argc, char** argv, int first, const std::string& working_directory, DriveTable& table,
                    const PathError& path_error) {
  std::string_view word = first < argc ? argv[first] : "";
  DriveArgument argument = ReadDriveArgument(word, [&](const std::string& path) {
    return path_error(AbsolutePath(path, working_directory));
  });
  if (argument.kind == ArgumentKind::kDos) return {CommandTailFromArguments(argc, argv, first), {}};
  if (argument.kind == ArgumentKind::kNoSuchPath) {
    return {{}, DriveProblemLine(0, argument.path, DriveProblem::FromErrno(argument.error))};
  }
  OpenedDrive drive = OpenDrive(argument.path, working_directory);
  if (drive.failing || drive.facts.kind == DriveKind::kNone) {
    DriveProblem problem = drive.problem;
    if (problem.empty()) problem = {DriveProblemKind::kNoFileSystem, {}};
    return {{}, DriveProblemLine(0, argument.path, problem)};
  }
  uint8_t letter = LetterFor(drive.facts, table);
  PlaceDrive(table, letter, argument.path, std::move(drive));
  std::string tail(1, static_cast<char>('A' + letter));
  tail += ':';
  for (int i = first + 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return {CommandTailFromText(tail), {}};
}

}  // namespace host
