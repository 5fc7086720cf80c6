// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/drives/windows_drives.h"

#include <windows.h>

#include <memory>

#include "host/containers/open_container.h"
#include "host/volumes/fat_volume.h"
#include "host/volumes/image_file.h"
#include "host/volumes/iso_volume.h"
#include "host/volumes/partitions.h"
#include "windows/system/standard_handles.h"
#include "windows/system/wide_text.h"
#include "windows/drives/windows_folder_volume.h"

namespace windows {
namespace {

using host::FailingVolume;
using host::Volume;

constexpr std::wstring_view kPrefix = L"VOLQUILL_DRIVE_";

std::unique_ptr<Volume> Failing(const host::Status& status) {
  return std::make_unique<FailingVolume>(status.fault.value_or(pc::CriticalCode::kUnknownMedia));
}

pc::CriticalCode FaultOfMissing(DWORD error) {
  return error == ERROR_ACCESS_DENIED ? pc::CriticalCode::kSharingViolation
                                      : pc::CriticalCode::kNotReady;
}

// "disk.img#2": the path and partition 2 of it, where no file has the whole
// name; 0 for the whole disk.
int SplitPartitionSuffix(std::string& path) {
  // The path is cut only when a partition number is returned; on every 0 it stays as it came.
  if (GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
  size_t hash = path.rfind('#');
  // At most three digits may follow the "#", so the number stays at 999 or below and cannot
  // overflow.
  if (hash == std::string::npos || hash + 1 == path.size() || path.size() - hash > 4) return 0;
  int number = 0;
  for (size_t i = hash + 1; i < path.size(); ++i) {
    if (path[i] < '0' || path[i] > '9') return 0;
    number = number * 10 + (path[i] - '0');
  }
  if (number == 0) return 0;
  path.resize(hash);
  return number;
}

// Takes over the source and hands it to the volume. What doesn't look like ISO 9660 is taken as
// FAT without a test here.
std::unique_ptr<Volume> FileSystemOn(std::unique_ptr<host::ByteSource> image) {
  if (host::LooksLikeIso9660(*image)) return std::make_unique<host::IsoVolume>(std::move(image));
  return std::make_unique<host::FatVolume>(std::move(image));
}

std::unique_ptr<Volume> PartitionOf(std::unique_ptr<host::ByteSource> source, int number,
                                    host::DriveProblem& problem) {
  // The disk is shared because the table is read from it here and the partition's window is then
  // made on the same source.
  std::shared_ptr<host::ByteSource> disk = std::move(source);
  std::vector<host::Partition> partitions;
  host::Status status = host::ReadPartitions(*disk, partitions);
  if (!status.ok()) {
    problem = {host::DriveProblemKind::kPartitionTableDamaged};
    return Failing(status);
  }
  for (const host::Partition& entry : partitions) {
    if (entry.number == number) {
      return std::make_unique<host::FatVolume>(host::PartitionWindow(disk, entry));
    }
  }
  problem = {host::DriveProblemKind::kNoSuchPartition, std::to_string(number)};
  return std::make_unique<FailingVolume>(pc::CriticalCode::kUnknownMedia);
}

}  // namespace

// Returns a volume on every path, never null: where the path can't be used, problem says why and a
// FailingVolume stands in, so the letter still exists and answers with a fault. The suffix is
// split off first, so all later steps see the disk's own path.
std::unique_ptr<Volume> VolumeForPath(std::string path, host::DriveProblem& problem) {
  const int partition = SplitPartitionSuffix(path);
  DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // The error is taken before any other call can change it, as both the text and the fault code
    // come from it.
    const DWORD error = GetLastError();
    problem = {host::DriveProblemKind::kSystem, SystemErrorText(error)};
    return std::make_unique<FailingVolume>(FaultOfMissing(error));
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && partition == 0) {
    return std::make_unique<WindowsFolderVolume>(path);
  }
  if (partition == 0) {
    // Only the kind is looked at here for a raw or unreadable image, so a fault met when it is
    // first used doesn't show in problem.
    host::ImageKind kind = host::SniffImage(path);
    // A raw image is opened at its first use, as a drive reads its medium.
    if (!kind.readable || kind.format == host::ContainerFormat::kRaw) {
      if (kind.iso9660) return std::make_unique<host::IsoVolume>(std::make_unique<host::ImageFile>(path));
      return std::make_unique<host::FatVolume>(path);
    }
  }
  // Reached by a container such as a virtual disk, and by any path with a partition number, raw
  // images included, since the partition table has to be read now.
  host::OpenedDisk opened = host::OpenContainer(path);
  problem = opened.problem;
  if (!opened.source) return Failing(opened.status);
  if (partition == 0) return FileSystemOn(std::move(opened.source));
  return PartitionOf(std::move(opened.source), partition, problem);
}

std::string FullPath(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  // With no buffer the call gives the length with the closing null, and with one the length
  // without it: "C:\a" gives 5, then 4, so the resize drops the null. A path Windows can't resolve
  // comes back unchanged.
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(length);
  return Utf8FromWide(full);
}

std::map<char, std::string> DriveSettings() {
  std::map<char, std::string> settings;
  wchar_t* block = GetEnvironmentStringsW();
  // The block is a run of null-terminated strings ended by an empty one, so each step passes the
  // text and its null.
  for (const wchar_t* entry = block; entry != nullptr && *entry; entry += wcslen(entry) + 1) {
    std::wstring_view text(entry);
    // The two characters past the prefix are the letter and "=". The prefix is 15 long, so in
    // "VOLQUILL_DRIVE_C=x" the letter is at 15, "=" at 16 and the value from 17; the size test
    // keeps those reads in range.
    if (text.size() < kPrefix.size() + 2 || text.substr(0, kPrefix.size()) != kPrefix) continue;
    // Windows' variables are named without regard to case.
    wchar_t letter = text[kPrefix.size()];
    if (letter >= L'a' && letter <= L'z') letter = static_cast<wchar_t>(letter - L'a' + L'A');
    if (letter < L'A' || letter > L'Z' || text[kPrefix.size() + 1] != L'=') continue;
    settings[static_cast<char>(letter)] = Utf8FromWide(text.substr(kPrefix.size() + 2));
  }
  if (block != nullptr) FreeEnvironmentStringsW(block);
  return settings;
}

// A setting goes before the drive Windows has under the same letter, and a letter with neither
// stays without a volume.
host::DriveVolumes MakeDrives(const std::map<char, std::string>& settings,
                              std::vector<std::string>& problems) {
  host::DriveVolumes volumes;
  const DWORD present = GetLogicalDrives();
  for (int drive = 0; drive < host::kDriveCount; ++drive) {
    const char letter = static_cast<char>('A' + drive);
    auto setting = settings.find(letter);
    if (setting == settings.end()) {
      // Bit 0 of the mask is A:, so bit 2 stands for C:, the same numbering as the volume table.
      if (present & (1u << drive)) {
        volumes[drive] = std::make_unique<WindowsFolderVolume>(std::string(1, letter) + ":\\");
      }
      continue;
    }
    // An empty setting takes the letter away, even where Windows has a drive there.
    if (setting->second.empty()) continue;
    host::DriveProblem problem;
    // The volume gets the full path, so a relative setting is fixed to the working directory of
    // this moment, while the problem line shows the setting as written.
    volumes[drive] = VolumeForPath(FullPath(setting->second), problem);
    if (!problem.empty()) problems.push_back(host::DriveProblemLine(letter, setting->second, problem));
  }
  return volumes;
}

std::string WorkingDirectory() {
  DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring path(length, L'\0');
  // The first length counts the closing null and this one doesn't, so the resize leaves the path
  // alone.
  length = GetCurrentDirectoryW(length, path.data());
  path.resize(length);
  return Utf8FromWide(path);
}

}  // namespace windows
