// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/drive_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "host/folders/folder_volume.h"
#include "host/kernel/deferred_volume.h"
#include "host/kernel/drive_opening.h"
#include "host/volumes/fat_volume.h"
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

// A disk that VOLQUILL_DISK_<n> names: its FAT partitions in table order,
// or the failure that opening it came to.
struct MappedDisk {
  std::string path;  // as the setting gives it
  std::shared_ptr<ByteSource> source;
  std::vector<Partition> partitions;
  pc::CriticalCode fault = pc::CriticalCode::kUnknownMedia;
  DriveProblem problem;
  DriveProblem note;  // how it was read, where not as it should be
  bool ok() const { return source != nullptr && problem.empty(); }
};

MappedDisk MapDisk(const std::string& path, const std::string& working_directory) {
  MappedDisk disk;
  disk.path = path;
  OpenedImage image = OpenImage(AbsolutePath(path, working_directory));
  if (!image.source) {
    disk.fault = image.fault;
    disk.problem = std::move(image.problem);
    return disk;
  }
  disk.source = std::move(image.source);
  // A CD-ROM image is one drive, even a hybrid one with an MBR for USB sticks.
  if (LooksLikeIso9660(*disk.source)) return disk;
  DriveProblem note;
  Status status = ReadPartitions(*disk.source, disk.partitions, note);
  if (!status.ok()) {
    disk.fault = status.fault.value_or(pc::CriticalCode::kUnknownMedia);
    disk.problem = {DriveProblemKind::kPartitionTableDamaged, {}};
  } else {
    disk.note = std::move(note);
  }
  return disk;
}

// "disk.img#5": how the user names partition 5 of the disk.
std::string PartitionPath(const MappedDisk& disk, const Partition& partition) {
  std::string path = disk.path;
  path += '#';
  path += std::to_string(partition.number);
  return path;
}

// The file system on a whole disk without a partition table.
std::unique_ptr<Volume> FileSystemOn(std::shared_ptr<ByteSource> disk) {
  std::unique_ptr<ByteSource> window =
      PartitionWindow(disk, Partition{0, PartitionKind::kPrimary, true, 0, disk->size()});
  if (LooksLikeIso9660(*window)) return std::make_unique<IsoVolume>(std::move(window));
  return std::make_unique<FatVolume>(std::move(window));
}

// How a disk stands in DOS's letter order: its partitions, or, for a disk
// without a partition table (a floppy or a CD-ROM image) and for one that
// cannot be read, one primary partition that is the whole disk.
std::vector<Partition> LetteredPartitions(const MappedDisk& disk) {
  if (disk.ok() && !disk.partitions.empty()) return disk.partitions;
  return {Partition{0, PartitionKind::kPrimary, true, 0, disk.source ? disk.source->size() : 0}};
}

// The letters of the disks, from C: on in DOS's order. A disk that cannot
// be read keeps the one letter its first partition would have had, which
// fails as the disk does: the other disks keep theirs.
void LetterDisks(const DriveSettings& settings, const std::string& working_directory, DriveTable& table) {
  std::vector<MappedDisk> disks;
  for (const auto& [number, path] : settings.disks) {
    if (!path.empty()) disks.push_back(MapDisk(path, working_directory));
  }
  if (disks.empty()) return;
  std::vector<std::vector<Partition>> tables;
  for (const MappedDisk& disk : disks) tables.push_back(LetteredPartitions(disk));
  size_t letter = kDriveC;
  std::vector<bool> told(disks.size());
  for (const LetterOrderItem& item : DosLetterOrder(tables)) {
    if (letter >= kDriveCount) break;
    const MappedDisk& disk = disks[item.disk];
    // What the disk met (a table read from its backup, say), said once,
    // with its first letter.
    if (!told[item.disk]) table.problems->Tell(static_cast<char>('A' + letter), disk.path, disk.ok() ? disk.note : disk.problem);
    told[item.disk] = true;
    if (!disk.ok()) {
      table.paths[letter] = disk.path;
      table.volumes[letter++] = std::make_unique<FailingVolume>(disk.fault);
    } else if (disk.partitions.empty()) {
      table.paths[letter] = disk.path;
      table.volumes[letter++] = FileSystemOn(disk.source);
    } else {
      const Partition& partition = disk.partitions[item.partition];
      table.paths[letter] = PartitionPath(disk, partition);
      table.volumes[letter++] = std::make_unique<FatVolume>(PartitionWindow(disk.source, partition));
    }
  }
  table.after_hard_disks = static_cast<uint8_t>(std::max<size_t>(letter, kDriveC + 1));
}

}  // namespace

DriveTable MakeDriveTable(const DriveSettings& settings, const std::string& working_directory, bool open_now) {
  DriveTable table;
  LetterDisks(settings, working_directory, table);
  if (settings.letters.find('C') == settings.letters.end() && !table.volumes[kDriveC]) {
    table.volumes[kDriveC] = std::make_unique<FolderVolume>(kHostRoot);
    table.paths[kDriveC] = std::string(kHostRoot);
  }
  for (const auto& [letter, path] : settings.letters) {
    size_t index = static_cast<size_t>(letter - 'A');
    table.paths[index] = path;
    table.volumes[index].reset();
    if (path.empty()) continue;
    if (open_now) {
      OpenedDrive drive = OpenDrive(path, working_directory);
      table.problems->Tell(letter, path, drive.problem);
      table.volumes[index] = std::move(drive.volume);
    } else {
      table.volumes[index] = std::make_unique<DeferredVolume>(letter, path, working_directory, table.problems);
    }
  }
  return table;
}

uint8_t LetterFor(const DriveFacts& facts, const DriveTable& table) {
  switch (facts.kind) {
    case DriveKind::kFatVolume:
      return facts.volume_bytes <= kLargestFloppyBytes ? 0 : kDriveC;
    case DriveKind::kPartitionedDisk:
    case DriveKind::kPartition:
      return kDriveC;
    case DriveKind::kNone:
    case DriveKind::kFolder:
    case DriveKind::kCdRom:
      break;
  }
  return table.after_hard_disks;
}

void PlaceDrive(DriveTable& table, uint8_t letter, const std::string& path, OpenedDrive drive) {
  if (letter >= kDriveCount) return;
  table.problems->Tell(static_cast<char>('A' + letter), path, drive.problem);
  table.volumes[letter] = std::move(drive.volume);
  table.paths[letter] = path;
}

DriveVolumes MakeDriveVolumes(const std::map<char, std::string>& settings, const std::string& working_directory,
                              std::vector<std::string>* problems) {
  DriveTable table = MakeDriveTable(DriveSettingsFromKeys(settings), working_directory, problems != nullptr);
  if (problems) *problems = table.problems->lines();
  return std::move(table.volumes);
}

std::unique_ptr<Volume> VolumeForPath(const std::string& path, const std::string& working_directory) {
  return OpenDrive(path, working_directory).volume;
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
