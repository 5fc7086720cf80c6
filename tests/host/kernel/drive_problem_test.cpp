// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The lines that name a drive's problem: the letter, the path as it was
// given, and the cause in the one table's words.
#include "host/volumes/drive_problem.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace host {
namespace {

using Kind = DriveProblemKind;

// Each row is compared as a whole line, so separators count too. Letter 0 drops the "drive X: "
// beginning, and an empty path drops the path with its colon. The problem's second member is the
// detail its kind puts into the text: "6" for disk.img#6 on F gives "drive F: disk.img#6: the disk
// has no partition 6". Kinds that need no detail carry an empty one.
TEST(DriveProblemLine, LetterPathAndCause) {
  struct {
    char letter;
    const char* path;
    DriveProblem problem;
    const char* want;
  } cases[] = {
      {0, "nosuch.img", DriveProblem::FromErrno(ENOENT), "nosuch.img: No such file or directory"},
      {'A', "floppy.img", DriveProblem::FromErrno(EACCES), "drive A: floppy.img: Permission denied"},
      {'D', "/tmp/fifo", {Kind::kNotAnImage, "a FIFO"}, "drive D: /tmp/fifo: a FIFO, not a disk image"},
      {'A', "game.td0", {Kind::kFormatNotRead, "a TeleDisk floppy image"},
       "drive A: game.td0: a TeleDisk floppy image, a format this program does not read"},
      {'E', "x.vhd", {Kind::kBuiltWithout, "VHD/VHDX"},
       "drive E: x.vhd: the program was built without VHD/VHDX support"},
      {'C', "d.qcow2", {Kind::kContainerDamaged, "qcow"}, "drive C: d.qcow2: the qcow image is damaged or incomplete"},
      {'F', "disk.img#6", {Kind::kNoSuchPartition, "6"}, "drive F: disk.img#6: the disk has no partition 6"},
      {'C', "disk.img", {Kind::kPartitionTableDamaged, ""}, "drive C: disk.img: its partition table is damaged"},
      {'A', "notes.txt", {Kind::kNoFileSystem, ""},
       "drive A: notes.txt: no FAT file system, partition table or ISO 9660 volume found in it"},
      {'A', "", {Kind::kArchiveWithoutImage, ""}, "drive A: the archive holds no disk image"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DriveProblemLine(c.letter, c.path, c.problem), c.want);
  }
}

TEST(DriveProblemLine, EveryKindHasItsText) {
  // The loop runs over the enum's numeric values, so kSystem has to stay the first kind and
  // kReaderSaid the last; a kind placed outside them would not be tried. The trace prints the
  // number of the kind that failed.
  for (int kind = static_cast<int>(Kind::kSystem); kind <= static_cast<int>(Kind::kReaderSaid); ++kind) {
    SCOPED_TRACE(kind);
    DriveProblem problem{static_cast<Kind>(kind), "x"};
    EXPECT_FALSE(problem.empty());
    // Only the presence of a text is checked here; the wording is the table's business above.
    EXPECT_NE(DriveProblemText(problem), "");
  }
  // A default-made problem stands for no problem at all, unlike one of kind kSystem with a detail.
  EXPECT_TRUE(DriveProblem{}.empty());
}

}  // namespace
}  // namespace host
