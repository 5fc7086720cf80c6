// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/drive_problem.h"

#include <cstring>

namespace host {
namespace {

constexpr std::string_view kDetail = "{}";

struct ProblemText {
  DriveProblemKind kind;
  std::string_view text;  // kDetail marks the detail's place
};

constexpr ProblemText kProblemTexts[] = {
    {DriveProblemKind::kNone, ""},
    {DriveProblemKind::kSystem, "{}"},
    {DriveProblemKind::kReadFailed, "it could not be read"},
    {DriveProblemKind::kNotAnImage, "{}, not a disk image"},
    {DriveProblemKind::kFormatNotRead, "{}, a format this program does not read"},
    {DriveProblemKind::kNoFileSystem,
     "no FAT file system, partition table or ISO 9660 volume found in it"},
    {DriveProblemKind::kFileSystemDamaged, "its file system is damaged or cut short"},
    {DriveProblemKind::kBuiltWithout, "the program was built without {} support"},
    {DriveProblemKind::kContainerDamaged, "the {} image is damaged or incomplete"},
    {DriveProblemKind::kArchiveDamaged, "the archive is damaged or incomplete"},
    {DriveProblemKind::kArchiveWithoutImage, "the archive holds no disk image"},
    {DriveProblemKind::kPartitionTableDamaged, "its partition table is damaged"},
    {DriveProblemKind::kGptBackupRead, "the disk's primary GPT is damaged: its backup at the end of the disk was read"},
    {DriveProblemKind::kNoFatPartition, "the disk has no FAT partition"},
    {DriveProblemKind::kNoSuchPartition, "the disk has no partition {}"},
    {DriveProblemKind::kReaderSaid, "{}"},
    {DriveProblemKind::kFeatureNotRead, "{}, which this program does not read"},
    {DriveProblemKind::kArchiveImageTooLarge, "the disk image in the archive is larger than {}: unpack it first"},
    {DriveProblemKind::kFloppyTooLarge, "larger than any floppy image ({} at most)"},
    {DriveProblemKind::kArchiveTooMuchWork, "the archive holds more than {} before a disk image"},
    {DriveProblemKind::kArchiveDamagedSaid, "the archive is damaged or incomplete (libarchive: {})"},
    // Installed, the program's readers are a package of their own.
    {DriveProblemKind::kReaderMissing,
     "not found beside the program (the Debian package volquill-readers holds it)"},
    {DriveProblemKind::kReaderForeign, "not this program's"},
    {DriveProblemKind::kReaderUnloadable, "it cannot be loaded: {}"},
};

}  // namespace

DriveProblem DriveProblem::FromErrno(int error_number) {
  return {DriveProblemKind::kSystem, std::strerror(error_number)};
}

std::string DriveProblemText(const DriveProblem& problem) {
  for (const ProblemText& row : kProblemTexts) {
    if (row.kind != problem.kind) continue;
    std::string text = problem.subject.empty() ? std::string() : problem.subject + ": ";
    size_t place = row.text.find(kDetail);
    if (place == std::string_view::npos) return text + std::string(row.text);
    text += row.text.substr(0, place);
    text += problem.detail;
    text += row.text.substr(place + kDetail.size());
    return text;
  }
  return {};
}

std::string DriveProblemLine(char letter, std::string_view path, const DriveProblem& problem) {
  std::string line;
  if (letter != 0) {
    line = "drive ";
    line += letter;
    line += ": ";
  }
  if (!path.empty()) {
    line += path;
    line += ": ";
  }
  return line + DriveProblemText(problem);
}

}  // namespace host
