// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/drive_list.h"

#include "host/kernel/drive_opening.h"
#include "host/thousands.h"

namespace host {
namespace {

// "raw image", "VHD image", "archive".
std::string ContainerText(const std::string& container) {
  if (container == "archive") return "in an archive";
  std::string text = container;
  text += " image";
  return text;
}

// What the drive is: "FAT12 volume, raw image".
std::string WhatItIs(const DriveFacts& facts) {
  std::string what;
  switch (facts.kind) {
    case DriveKind::kNone:
      return {};
    case DriveKind::kFolder:
      return "folder";
    case DriveKind::kFatVolume:
      what = facts.file_system;
      what += " volume";
      break;
    case DriveKind::kPartitionedDisk:
    case DriveKind::kPartition:
      what = facts.file_system;
      if (!what.empty()) what += ' ';
      what += "partition ";
      what += std::to_string(facts.partition);
      what += " of a disk";
      break;
    case DriveKind::kCdRom:
      what = "ISO 9660 CD-ROM";
      break;
  }
  what += ", ";
  what += ContainerText(facts.container);
  return what;
}

std::string DriveLine(char letter, const std::string& path, const std::string& working_directory) {
  OpenedDrive drive = OpenDrive(path, working_directory);
  std::string line(1, letter);
  line += ": ";
  line += path;
  line += ": ";
  std::string what = WhatItIs(drive.facts);
  DriveProblem problem = drive.problem;
  if (!drive.failing) {
    pc::DiskFree free;
    Status status = drive.volume->DiskFree(free);
    if (status.ok()) {
      what += ", ";
      what += WithThousands(free.total_clusters * free.sectors_per_cluster * free.bytes_per_sector);
      what += " bytes";
    } else if (problem.empty()) {
      problem = {DriveProblemKind::kFileSystemDamaged, {}};
    }
  }
  line += what;
  if (!problem.empty()) {
    if (!what.empty()) line += "; ";
    line += DriveProblemText(problem);
  }
  line += '\n';
  return line;
}

}  // namespace

std::string DriveListText(const DriveTable& table, const std::string& working_directory) {
  std::string text;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!table.volumes[drive]) continue;
    text += DriveLine(static_cast<char>('A' + drive), table.paths[drive], working_directory);
  }
  return text;
}

}  // namespace host
