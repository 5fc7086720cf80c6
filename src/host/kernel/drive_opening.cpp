// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/drive_opening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/containers/open_container.h"
#include "host/folders/folder_volume.h"
#include "host/kernel/failing_volume.h"
#include "host/kernel/foreign_formats.h"
#include "host/volumes/fat_layout.h"
#include "host/volumes/fat_volume.h"
#include "host/volumes/image_open.h"
#include "host/volumes/iso_volume.h"
#include "host/volumes/partitions.h"

namespace host {
namespace {

struct ContainerName {
  ContainerFormat format;
  const char* name;
};

constexpr ContainerName kContainerNames[] = {
    {ContainerFormat::kRaw, "raw"},          {ContainerFormat::kVhd, "VHD"},
    {ContainerFormat::kVhdx, "VHDX"},        {ContainerFormat::kQcow, "qcow"},
    {ContainerFormat::kVmdk, "VMDK"},        {ContainerFormat::kArchive, "archive"},
    {ContainerFormat::kImageDisk, "ImageDisk"},  {ContainerFormat::kTeleDisk, "TeleDisk"},
    {ContainerFormat::kCopyQm, "CopyQM"},        {ContainerFormat::kCfi, "CFI"},
};

std::string NameOf(ContainerFormat format) {
  for (const ContainerName& row : kContainerNames) {
    if (row.format == format) return row.name;
  }
  return "container";
}

const char* FatTypeName(FatType type) {
  switch (type) {
    case FatType::kFat12: return "FAT12";
    case FatType::kFat16: return "FAT16";
    case FatType::kFat32: return "FAT32";
  }
  return "FAT";
}

// "disk.img#2": the path and partition 2 of it, where no file has the whole
// name; 0 for the whole disk.
int SplitPartitionSuffix(std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return 0;
  std::string disk = WithoutPartition(path);
  if (disk.empty()) return 0;
  int number = std::stoi(path.substr(disk.size() + 1));
  path = std::move(disk);
  return number;
}

OpenedDrive Failed(pc::CriticalCode code, DriveProblem problem, DriveFacts facts = {}) {
  return {std::make_unique<FailingVolume>(code), std::move(facts), std::move(problem), true};
}

OpenedDrive FailedErrno(int error_number) {
  return Failed(FaultFromErrno(error_number), DriveProblem::FromErrno(error_number));
}

OpenedImage Refused(int error_number) {
  OpenedImage image;
  image.fault = FaultFromErrno(error_number);
  image.problem = DriveProblem::FromErrno(error_number);
  return image;
}

// The FAT layout whose boot sector is at offset; nothing if it is none.
// read: false where the sector could not be read at all, which says
// nothing of what is there.
std::optional<FatLayout> FatAt(ByteSource& source, uint64_t offset, bool* read = nullptr) {
  uint8_t sector[kBootSectorBytes];
  bool fits = source.size() >= offset + sizeof sector;
  bool got = fits && source.Read(offset, sector, sizeof sector).ok();
  if (read) *read = got || !fits;
  if (!got) return std::nullopt;
  return ParseBootSector(sector, 0);
}

void DescribeFat(const std::optional<FatLayout>& layout, DriveFacts& facts) {
  if (!layout) return;
  facts.file_system = FatTypeName(layout->type);
  facts.volume_bytes = layout->VolumeEnd();
}

// The drive one partition of a disk is.
OpenedDrive OpenPartition(std::unique_ptr<ByteSource> source, int number, DriveFacts facts) {
  std::shared_ptr<ByteSource> disk = std::move(source);
  std::vector<Partition> partitions;
  DriveProblem note;
  Status status = ReadPartitions(*disk, partitions, note);
  if (!status.ok()) {
    return Failed(status.fault.value_or(pc::CriticalCode::kUnknownMedia),
                  {DriveProblemKind::kPartitionTableDamaged, {}}, facts);
  }
  for (const Partition& entry : partitions) {
    if (entry.number != number) continue;
    facts.kind = DriveKind::kPartition;
    facts.partition = number;
    std::unique_ptr<ByteSource> window = PartitionWindow(disk, entry);
    DescribeFat(FatAt(*window, 0), facts);
    return {std::make_unique<FatVolume>(std::move(window)), std::move(facts), std::move(note)};
  }
  return Failed(pc::CriticalCode::kUnknownMedia, {DriveProblemKind::kNoSuchPartition, std::to_string(number)},
                facts);
}

// Why an image that holds no FAT volume, no FAT partition and no CD-ROM
// cannot be read: what it holds instead, where that can be told.
DriveProblem NothingRead(ByteSource& image, const std::vector<Partition>& partitions) {
  if (!partitions.empty()) return {DriveProblemKind::kNoFatPartition, {}};
  std::string format = ForeignFormatOf(image);
  if (!format.empty()) return {DriveProblemKind::kFormatNotRead, format};
  return {DriveProblemKind::kNoFileSystem, {}};
}

// The drive a whole image is: a CD-ROM, a FAT volume, or a disk whose
// first FAT partition in DOS's order the drive reads.
OpenedDrive OpenWholeImage(std::unique_ptr<ByteSource> source, DriveFacts facts) {
  if (LooksLikeIso9660(*source)) {
    facts.kind = DriveKind::kCdRom;
    facts.file_system = "ISO 9660";
    return {std::make_unique<IsoVolume>(std::move(source)), std::move(facts), {}};
  }
  OpenedDrive drive;
  bool read = false;
  if (std::optional<FatLayout> layout = FatAt(*source, 0, &read)) {
    facts.kind = DriveKind::kFatVolume;
    DescribeFat(layout, facts);
  } else if (read) {
    std::vector<Partition> partitions;
    DriveProblem note;
    Status status = ReadPartitions(*source, partitions, note);
    std::vector<LetterOrderItem> order = DosLetterOrder({partitions});
    drive.problem = std::move(note);
    if (!status.ok()) {
      drive.problem = {DriveProblemKind::kPartitionTableDamaged, {}};
    } else if (order.empty()) {
      drive.problem = NothingRead(*source, partitions);
    } else {
      const Partition& first = partitions[order.front().partition];
      facts.kind = DriveKind::kPartitionedDisk;
      facts.partition = first.number;
      DescribeFat(FatAt(*source, first.offset), facts);
    }
  }
  // The volume finds the partition itself, and fails as DOS would where
  // there is nothing it reads.
  drive.volume = std::make_unique<FatVolume>(std::move(source));
  drive.facts = std::move(facts);
  return drive;
}

// What the container's reader said, in the one table's words.
DriveProblem ContainerProblem(const DriveProblem& said) {
  if (said.empty()) return {DriveProblemKind::kReadFailed, {}};
  return said;
}

}  // namespace

std::string WithoutPartition(std::string_view path) {
  size_t hash = path.rfind('#');
  if (hash == std::string_view::npos || hash + 1 == path.size() || path.size() - hash > 4) return {};
  int number = 0;
  for (size_t i = hash + 1; i < path.size(); ++i) {
    if (path[i] < '0' || path[i] > '9') return {};
    number = number * 10 + (path[i] - '0');
  }
  if (number == 0) return {};
  return std::string(path.substr(0, hash));
}

std::string AbsolutePath(const std::string& path, const std::string& working_directory) {
  if (!path.empty() && path.front() == '/') return path;
  std::string absolute = working_directory;
  if (absolute.empty() || absolute.back() != '/') absolute += '/';
  return absolute + path;
}

OpenedDrive OpenDrive(const std::string& path, const std::string& working_directory) {
  if (path.empty()) return {};
  std::string absolute = AbsolutePath(path, working_directory);
  int partition = SplitPartitionSuffix(absolute);
  struct stat st {};
  if (stat(absolute.c_str(), &st) != 0) return FailedErrno(errno);
  DriveFacts facts;
  if (S_ISDIR(st.st_mode) && partition == 0) {
    facts.kind = DriveKind::kFolder;
    OpenedDrive drive{std::make_unique<FolderVolume>(absolute), facts, {}};
    int fd = open(absolute.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) drive.problem = DriveProblem::FromErrno(errno);
    if (fd >= 0) close(fd);
    return drive;
  }
  OpenedImage image = OpenImage(absolute);
  facts.container = image.container;
  if (!image.source) return Failed(image.fault, std::move(image.problem), std::move(facts));
  if (partition != 0) return OpenPartition(std::move(image.source), partition, std::move(facts));
  return OpenWholeImage(std::move(image.source), std::move(facts));
}

OpenedImage OpenImage(const std::string& absolute) {
  OpenedImage image;
  // Opened as every image is (never blocking on a FIFO, never taking a
  // terminal), for the system's own reason where it refuses the file.
  ImageDescriptor opened_file = OpenImageDescriptor(absolute);
  if (opened_file.fd < 0) {
    if (opened_file.kind == nullptr) return Refused(opened_file.error);
    image.problem = {DriveProblemKind::kNotAnImage, opened_file.kind};
    return image;
  }
  close(opened_file.fd);
  image.container = NameOf(SniffImage(absolute).format);
  OpenedDisk opened = OpenContainer(absolute);
  if (!opened.source) {
    image.fault = opened.status.fault.value_or(pc::CriticalCode::kUnknownMedia);
    image.problem = ContainerProblem(opened.problem);
    return image;
  }
  image.source = std::move(opened.source);
  return image;
}

}  // namespace host
