// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Why a drive cannot be read, as its user is told on standard error once
// the terminal is restored: the screen shows DOS's own error stop, which
// names no file and no cause, so this line does. Every cause is a kind of
// one table (drive_problem.cpp), so the same cause always reads the same,
// whichever room found it: the drive table, a container's reader, a
// reader module, the partition table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

enum class DriveProblemKind : uint8_t {
  kNone,
  kSystem,                  // detail: the system's reason (strerror's text)
  kReadFailed,              // no detail: a read that failed without a reason given
  kNotAnImage,              // detail: what the file is instead ("a FIFO")
  kFormatNotRead,           // detail: the format found ("a TeleDisk floppy image")
  kNoFileSystem,            // no detail: neither FAT, ISO 9660 nor a partition table
  kFileSystemDamaged,       // no detail: a file system whose reads fail, or that lies past the image's end
  kBuiltWithout,            // detail: the format the build has no reader for ("VHD/VHDX")
  kContainerDamaged,        // detail: the container's name ("VHD")
  kArchiveDamaged,          // no detail
  kArchiveWithoutImage,     // no detail
  kPartitionTableDamaged,   // no detail
  kGptBackupRead,           // no detail: a note, the tale goes on: the primary GPT damaged, its backup read
  kNoFatPartition,          // no detail: a disk whose partitions hold no FAT
  kNoSuchPartition,         // detail: the partition's number
  kReaderSaid,              // detail: a reader's own words, kept as they came
  kFeatureNotRead,          // detail: what the image uses ("qcow2 image uses zstd compression")
  kArchiveImageTooLarge,    // detail: the largest image kept ("256 MiB")
  kFloppyTooLarge,          // detail: the largest floppy file read ("8 MiB")
  kArchiveTooMuchWork,      // detail: the most unpacked before an image ("1 GiB")
  kArchiveDamagedSaid,      // detail: libarchive's own words
  kReaderMissing,           // no detail: the module's file is not where the program keeps its readers
  kReaderForeign,           // no detail: a file that is not the module the build made
  kReaderUnloadable,        // detail: the loader's own words
};

struct DriveProblem {
  DriveProblem() = default;
  DriveProblem(DriveProblemKind kind_, std::string detail_ = {}, std::string subject_ = {})
      : kind(kind_), detail(std::move(detail_)), subject(std::move(subject_)) {}

  DriveProblemKind kind = DriveProblemKind::kNone;
  std::string detail;
  // The file the cause is about where it is not the drive's own: one its
  // image names, with its part ("its backing file /disks/base.img"), or a
  // reader module ("the VHD/VHDX reader /usr/lib/volquill/readers/vhd.so");
  // said before the cause.
  std::string subject;

  bool empty() const { return kind == DriveProblemKind::kNone; }
  // The system's reason for an errno value.
  static DriveProblem FromErrno(int error_number);
};

// The cause alone: "No such file or directory", "a FIFO, not a disk image".
std::string DriveProblemText(const DriveProblem& problem);

// The line for standard error, without the program's name in front: for a
// mapped letter "drive A: floppy.img: No such file or directory", and for
// letter 0 (a path given on the command line) "floppy.img: No such file or
// directory". path is shown as the user gave it.
std::string DriveProblemLine(char letter, std::string_view path, const DriveProblem& problem);

}  // namespace host
