// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// One mapped path made a drive: what it is (a folder, a FAT volume, a
// partitioned disk or one of its partitions, a CD-ROM; in which
// container), the volume that reads it, and, where it cannot be read, the
// cause in the user's terms. The same opening serves a letter's setting at
// the drive's first use, a path given on the command line, and the list
// of drives, so the three always agree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/volumes/byte_source.h"
#include "host/volumes/drive_problem.h"
#include "host/volumes/volume.h"

namespace host {

enum class DriveKind : uint8_t { kNone, kFolder, kFatVolume, kPartitionedDisk, kPartition, kCdRom };

struct DriveFacts {
  DriveKind kind = DriveKind::kNone;
  std::string container;    // "raw", "VHD", "qcow", ...; empty for a folder
  std::string file_system;  // "FAT12", "FAT16", "FAT32", "ISO 9660"; empty when none was found
  int partition = 0;        // the partition the drive is, as fdisk numbers them; 0 for none
  uint64_t volume_bytes = 0;  // a FAT volume's extent, as its boot sector gives it
};

struct OpenedDrive {
  std::unique_ptr<Volume> volume;  // nullptr only for an empty path
  DriveFacts facts;
  // Why it cannot be read, or how it was read where that is worth a word
  // (a partition table read from its backup).
  DriveProblem problem;
  bool failing = false;  // the volume fails every access: nothing could be opened
};

// path as the user gave it, relative to working_directory where it is
// not absolute; "disk.img#N" is partition N of the disk where no file has
// that whole name. Nothing is opened but the path itself (and what its
// container names), read-only.
OpenedDrive OpenDrive(const std::string& path, const std::string& working_directory);

// An image file's bytes, through its container, or why there are none:
// the file missing or refused, a FIFO or a device that is no image, a
// container that cannot be read. absolute: an absolute path.
struct OpenedImage {
  std::unique_ptr<ByteSource> source;
  std::string container;  // as DriveFacts::container
  pc::CriticalCode fault = pc::CriticalCode::kUnknownMedia;  // without a source
  DriveProblem problem;
};
OpenedImage OpenImage(const std::string& absolute);

// "disk.img#2" names partition 2 (1 to 999) of disk.img: the disk's path;
// empty where the path names no partition.
std::string WithoutPartition(std::string_view path);

// The path made absolute against the working directory.
std::string AbsolutePath(const std::string& path, const std::string& working_directory);

// The largest floppy's volume, 2.88 MB: a FAT volume no larger is a
// floppy, as DOS would have had it in A:.
inline constexpr uint64_t kLargestFloppyBytes = 2949120;

}  // namespace host
