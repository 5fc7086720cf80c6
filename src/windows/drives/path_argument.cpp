// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/drives/path_argument.h"

#include <windows.h>

#include <string_view>

#include "host/command_tail.h"
#include "host/containers/open_container.h"
#include "windows/drives/windows_drives.h"
#include "windows/system/standard_handles.h"
#include "windows/system/wide_text.h"

namespace windows {
namespace {

constexpr uint8_t kDriveA = 0, kDriveC = 2, kDriveD = 3;
// A 2.88 MB floppy's bytes: a FAT volume no larger is a floppy.
constexpr uint64_t kLargestFloppyBytes = 2949120;

// The word must not be empty, since its first character is read before the length is tested;
// StartTale sees to that. Clearing bit 20h folds "c" (63h) to "C" (43h).
bool IsLetterForm(std::string_view word) {
  const char first = static_cast<char>(word[0] & ~0x20);
  return word.size() >= 2 && first >= 'A' && first <= 'Z' && word[1] == ':';
}

DWORD PathError(const std::string& path) {
  return GetFileAttributesW(WideFromUtf8(path).c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError()
                                                                                  : 0;
}

// "disk.img#2" less its partition, or empty where it has none.
std::string WithoutPartition(std::string_view word) {
  // The last "#" counts, so "a#b.img#2" gives "a#b.img", while "#2", "disk.img#" and "disk.img#2x"
  // give nothing.
  size_t hash = word.rfind('#');
  if (hash == std::string_view::npos || hash == 0 || hash + 1 == word.size()) return {};
  for (size_t i = hash + 1; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return {};
  }
  return std::string(word.substr(0, hash));
}

// The letter DOS would have given the drive the path names.
uint8_t LetterOf(const std::string& path, bool partition) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return kDriveD;
  if (partition) return kDriveC;
  const host::ImageKind kind = host::SniffImage(path);
  if (kind.iso9660) return kDriveD;
  uint64_t bytes = 0;
  // A raw image's size is its file's, while a container is opened for the size of the disk inside
  // it, which can differ from the file's. Where neither can be had, bytes stays 0 and the letter
  // is A:.
  if (kind.format == host::ContainerFormat::kRaw) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
      bytes = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
  } else if (host::OpenedDisk opened = host::OpenContainer(path); opened.source) {
    bytes = opened.source->size();
  }
  return bytes <= kLargestFloppyBytes ? kDriveA : kDriveC;
}

}  // namespace

// Gives the word back untouched as command tail where it is empty, a letter form or a bare name
// that names nothing. Otherwise it puts a volume in the table and writes the letter in the path's
// place. Only one of tail and refusal is filled.
TaleStart StartTale(int argc, char** argv, int first, host::DriveVolumes& volumes,
                    std::vector<std::string>& problems) {
  const std::string_view word = first < argc ? argv[first] : "";
  if (word.empty() || IsLetterForm(word)) return {host::CommandTailFromArguments(argc, argv, first), {}};
  const std::string path(word);
  const std::string disk = WithoutPartition(word);
  const DWORD error = PathError(path);
  // A file whose whole name is "disk.img#2" comes first; the suffix is a partition only where that
  // name fails and "disk.img" exists.
  const bool partition = error != 0 && !disk.empty() && PathError(disk) == 0;
  if (error != 0 && !partition) {
    if (word.find_first_of("\\/.") == std::string_view::npos) {
      return {host::CommandTailFromArguments(argc, argv, first), {}};
    }
    return {{}, "volquill: " + path + ": " + SystemErrorText(error) + "\n"};
  }
  host::DriveProblem problem;
  const std::string full = FullPath(path);
  // The letter is chosen from the disk's own path, since no file has the name with its suffix.
  // VolumeForPath below gets the full name and splits the suffix off itself.
  const uint8_t letter = LetterOf(partition ? FullPath(disk) : full, partition);
  // Whatever volume MakeDrives gave this letter is replaced for the run. Even a path with a
  // problem gets a volume, so the tail can still name the letter.
  volumes[letter] = VolumeForPath(full, problem);
  if (!problem.empty()) {
    problems.push_back(host::DriveProblemLine(static_cast<char>('A' + letter), path, problem));
  }
  // "floppy.img /S" becomes "A: /S": the path's word is dropped and the words after it follow, one
  // space before each.
  std::string tail(1, static_cast<char>('A' + letter));
  tail += ':';
  for (int i = first + 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return {host::CommandTailFromText(tail), {}};
}

}  // namespace windows
