// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/drive_table.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "host/containers/open_container.h"
#include "host/volumes/fat_volume.h"
#include "host/folders/folder_volume.h"
#include "host/volumes/image_file.h"
#include "host/volumes/iso_volume.h"
#include "host/volumes/partitions.h"

namespace host {
namespace {

constexpr uint8_t kDriveC = 2;
constexpr char kHostRoot[] = "/";

// The canonical form of a host path for comparing roots, or the path
// itself when it cannot be had.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

std::vector<std::string> SplitHostPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The file system on an image's bytes: a CD-ROM's or a FAT volume.
std::unique_ptr<Volume> FileSystemOn(std::unique_ptr<ByteSource> image) {
  if (LooksLikeIso9660(*image)) return std::make_unique<IsoVolume>(std::move(image));
  return std::make_unique<FatVolume>(std::move(image));
}

std::string AbsolutePath(const std::string& path, const std::string& working_directory) {
  if (path.front() == '/') return path;
  std::string absolute = working_directory;
  if (absolute.empty() || absolute.back() != '/') absolute += '/';
  return absolute + path;
}

// "disk.img#2": the path and partition 2 of it, where no file has the whole
// name; 0 for the whole disk.
int SplitPartitionSuffix(std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return 0;
  size_t hash = path.rfind('#');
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

std::unique_ptr<Volume> Failing(Status status) {
  return std::make_unique<FailingVolume>(status.fault.value_or(pc::CriticalCode::kUnknownMedia));
}

// The lines said when the program ends. Said at the start they would be
// drawn over by the tale's screen; at the end they stand under the error
// stop's own line, after the terminal is restored.
std::vector<std::string>& LinesAtExit() {
  static std::vector<std::string> lines;
  return lines;
}

void SayLinesAtExit() {
  for (const std::string& line : LinesAtExit()) std::fprintf(stderr, "volquill: %s\n", line.c_str());
}

// The problem's line, kept for the caller or said when the program ends.
void Tell(char letter, const std::string& problem, std::vector<std::string>* problems) {
  if (problem.empty()) return;
  std::string line = std::string("drive ") + letter + ": " + problem;
  if (problems) {
    problems->push_back(line);
    return;
  }
  if (LinesAtExit().empty()) std::atexit(SayLinesAtExit);
  LinesAtExit().push_back(line);
}

// A disk that VOLQUILL_DISK_<n> names: its FAT partitions in table order,
// or the failure that opening it came to.
struct MappedDisk {
  std::shared_ptr<ByteSource> source;
  std::vector<Partition> partitions;
  Status status;
  std::string problem;
};

MappedDisk MapDisk(const std::string& path) {
  MappedDisk disk;
  OpenedDisk opened = OpenContainer(path);
  if (!opened.source) {
    disk.status = opened.status;
    disk.problem = opened.problem;
    return disk;
  }
  disk.source = std::move(opened.source);
  // A CD-ROM image is one drive, even a hybrid one with an MBR for USB sticks.
  if (LooksLikeIso9660(*disk.source)) return disk;
  disk.status = ReadPartitions(*disk.source, disk.partitions, disk.problem);
  if (!disk.status.ok()) disk.problem = "its partition table is damaged";
  return disk;
}

// The letters of the disks, from C: on in DOS's order; a disk without a
// partition table (a floppy or a CD-ROM image) is one drive.
void LetterDisks(const std::map<char, std::string>& settings, const std::string& working_directory,
                 DriveVolumes& volumes, std::vector<std::string>* problems) {
  std::vector<MappedDisk> disks;
  for (const auto& [key, path] : settings) {
    if (key < '0' || key > '9' || path.empty()) continue;
    disks.push_back(MapDisk(AbsolutePath(path, working_directory)));
  }
  if (disks.empty()) return;
  std::vector<std::vector<Partition>> tables;
  for (const MappedDisk& disk : disks) tables.push_back(disk.partitions);
  size_t letter = kDriveC;
  auto next = [&](std::unique_ptr<Volume> volume, const std::string& problem) {
    if (letter >= kDriveCount) return;
    Tell(static_cast<char>('A' + letter), problem, problems);
    volumes[letter++] = std::move(volume);
  };
  for (size_t d = 0; d < disks.size(); ++d) {
    const MappedDisk& disk = disks[d];
    if (!disk.status.ok()) next(Failing(disk.status), disk.problem);
  }
  for (size_t d = 0; d < disks.size(); ++d) {
    if (disks[d].status.ok() && disks[d].partitions.empty()) {
      next(FileSystemOn(PartitionWindow(disks[d].source, Partition{0, PartitionKind::kPrimary, true, 0,
                                                                   disks[d].source->size()})),
           {});
    }
  }
  std::vector<bool> told(disks.size());
  for (const LetterOrderItem& item : DosLetterOrder(tables)) {
    const MappedDisk& disk = disks[item.disk];
    if (!disk.status.ok()) continue;
    // How the table was read (from its backup), said once, with the disk's first letter.
    next(std::make_unique<FatVolume>(PartitionWindow(disk.source, disk.partitions[item.partition])),
         told[item.disk] ? std::string() : disk.problem);
    told[item.disk] = true;
  }
}

}  // namespace

std::unique_ptr<Volume> VolumeForPath(const std::string& path, const std::string& working_directory,
                                      std::string& problem) {
  if (path.empty()) return nullptr;
  std::string absolute = AbsolutePath(path, working_directory);
  int partition = SplitPartitionSuffix(absolute);
  struct stat st {};
  if (stat(absolute.c_str(), &st) != 0) {
    return std::make_unique<FailingVolume>(FaultFromErrno(errno));
  }
  if (S_ISDIR(st.st_mode) && partition == 0) return std::make_unique<FolderVolume>(absolute);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
    // A FIFO or a character device holds no FAT volume (and a FIFO would
    // not even open without a writer).
    return std::make_unique<FailingVolume>(pc::CriticalCode::kUnknownMedia);
  }
  if (partition == 0) {
    ImageKind kind = SniffImage(absolute);
    // A raw image is opened at its first use, as a drive reads its medium.
    if (!kind.readable || kind.format == ContainerFormat::kRaw) {
      if (kind.iso9660) return std::make_unique<IsoVolume>(std::make_unique<ImageFile>(absolute));
      return std::make_unique<FatVolume>(absolute);
    }
  }
  OpenedDisk opened = OpenContainer(absolute);
  problem = opened.problem;
  if (!opened.source) return Failing(opened.status);
  if (partition == 0) return FileSystemOn(std::move(opened.source));
  std::shared_ptr<ByteSource> disk = std::move(opened.source);
  std::vector<Partition> partitions;
  Status status = ReadPartitions(*disk, partitions, problem);
  if (!status.ok()) {
    problem = "its partition table is damaged";
    return Failing(status);
  }
  for (const Partition& entry : partitions) {
    if (entry.number == partition) return std::make_unique<FatVolume>(PartitionWindow(disk, entry));
  }
  problem = "the disk has no partition " + std::to_string(partition);
  return std::make_unique<FailingVolume>(pc::CriticalCode::kUnknownMedia);
}

std::unique_ptr<Volume> VolumeForPath(const std::string& path, const std::string& working_directory) {
  std::string problem;
  return VolumeForPath(path, working_directory, problem);
}

DriveVolumes MakeDriveVolumes(const std::map<char, std::string>& settings,
                              const std::string& working_directory, std::vector<std::string>* problems) {
  DriveVolumes volumes;
  LetterDisks(settings, working_directory, volumes, problems);
  if (settings.find('C') == settings.end() && !volumes[kDriveC]) {
    volumes[kDriveC] = std::make_unique<FolderVolume>(kHostRoot);
  }
  for (const auto& [letter, path] : settings) {
    if (letter < 'A' || letter > 'Z') continue;
    std::string problem;
    volumes[static_cast<size_t>(letter - 'A')] = VolumeForPath(path, working_directory, problem);
    Tell(letter, problem, problems);
  }
  return volumes;
}

StartPlace ChooseStartPlace(const DriveVolumes& volumes, const std::string& working_directory) {
  StartPlace place;
  std::vector<std::string> here = SplitHostPath(Canonical(working_directory));
  int best = -1;
  size_t best_depth = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!volumes[drive]) continue;
    std::string root = volumes[drive]->HostRoot();
    if (root.empty()) continue;
    std::vector<std::string> parts = SplitHostPath(Canonical(root));
    if (parts.size() > here.size() || (best >= 0 && parts.size() <= best_depth)) continue;
    if (!std::equal(parts.begin(), parts.end(), here.begin())) continue;
    best = drive;
    best_depth = parts.size();
  }
  if (best >= 0) {
    place.drive = static_cast<uint8_t>(best);
    place.host_components.assign(here.begin() + static_cast<long>(best_depth), here.end());
    return place;
  }
  // No host directory holds it: C: if there is one, else the first drive.
  if (!volumes[kDriveC]) {
    for (int drive = 0; drive < kDriveCount; ++drive) {
      if (volumes[drive]) {
        place.drive = static_cast<uint8_t>(drive);
        break;
      }
    }
  }
  return place;
}

}  // namespace host
