// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the program does with a drive over a FAT image, for the fuzz target
// and for the tests that replay the inputs it found: the image is laid out
// in a memory file, the survey runs over it as the tale runs it (critical
// errors end in the error stop), then a fresh kernel walks the whole
// directory tree. A broken promise of the reader throws std::logic_error.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "dos/dos_services.h"
#include "host/kernel/dos_kernel.h"
#include "host/volumes/dos_names.h"
#include "host/volumes/fat_layout.h"
#include "host/volumes/fat_volume.h"
#include "host/volumes/partitions.h"
#include "pc/find_record.h"
#include "screen/console.h"
#include "support/fake_pc.h"
#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"
#include "survey/root_file_census.h"
#include "survey/root_subdirectory_census.h"

namespace fuzz {

inline void Check(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

// Larger volumes are left cut short, as an image that lost its end.
inline constexpr uint64_t kLargestImage = 48ull << 20;

// The end of the volume that the image's boot sector (or its first FAT
// partition's) declares; 0 when there is none to be had from the bytes.
inline uint64_t DeclaredEnd(const uint8_t* data, size_t size) {
  uint8_t sector[host::kBootSectorBytes];
  if (size < sizeof sector) return 0;
  std::memcpy(sector, data, sizeof sector);
  if (auto layout = host::ParseBootSector(sector, 0)) return layout->VolumeEnd();
  auto partition = host::FirstFatPartition(sector);
  if (!partition || *partition > size || size - *partition < sizeof sector) return 0;
  std::memcpy(sector, data + *partition, sizeof sector);
  if (auto layout = host::ParseBootSector(sector, *partition)) return layout->VolumeEnd();
  return 0;
}

// An image file in memory. An input carries only the front of an image:
// the rest of the volume its boot sector declares reads as zeros, so that
// small inputs stand for whole volumes (FAT32 ones included).
class MemoryImage {
 public:
  MemoryImage() : fd_(memfd_create("fat-image", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("memfd_create failed");
  }
  ~MemoryImage() { close(fd_); }
  MemoryImage(const MemoryImage&) = delete;
  MemoryImage& operator=(const MemoryImage&) = delete;

  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  void Load(const uint8_t* data, size_t size) {
    if (ftruncate(fd_, 0) != 0) throw std::runtime_error("ftruncate failed");
    size_t done = 0;
    while (done < size) {
      ssize_t written = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (written <= 0) throw std::runtime_error("pwrite failed");
      done += static_cast<size_t>(written);
    }
    uint64_t end = DeclaredEnd(data, size);
    if (end > size && end <= kLargestImage && ftruncate(fd_, static_cast<off_t>(end)) != 0) {
      throw std::runtime_error("ftruncate failed");
    }
  }

 private:
  int fd_;
};

// What a boot sector that the reader accepts must promise.
inline void CheckLayout(const uint8_t* data, size_t size) {
  if (size < host::kBootSectorBytes) return;
  uint8_t sector[host::kBootSectorBytes];
  std::memcpy(sector, data, sizeof sector);
  auto layout = host::ParseBootSector(sector, 0);
  if (!layout) return;
  Check(layout->cluster_count > 0, "a volume without clusters");
  Check(layout->data_sector < layout->total_sectors, "data beyond the volume");
  uint32_t last = layout->cluster_count + 1;
  Check(layout->IsDataCluster(last) && !layout->IsDataCluster(last + 1), "cluster range");
  Check(layout->ClusterOffset(last) + layout->ClusterBytes() <= layout->VolumeEnd(),
        "the last cluster ends beyond the volume");
  Check(layout->FatOffset() + layout->FatBytes() <= layout->RootOffset(), "FATs overlap the root");
  if (layout->type == host::FatType::kFat32) {
    Check(layout->IsDataCluster(layout->root_cluster), "FAT32 root outside the data");
  }
}

inline host::DriveVolumes ImageOnDriveA(const std::string& path) {
  host::DriveVolumes volumes;
  volumes[0] = std::make_unique<host::FatVolume>(path);
  return volumes;
}

struct SurveyResult {
  int status = -1;  // the program's exit status
  vq::CapacityFigures capacity;
  vq::DiskCensus census;
};

// The survey of drive A: as the tale makes it, on the fake platform.
inline SurveyResult SurveyImage(const std::string& path) {
  auto kernel = std::make_unique<host::DosKernel>(ImageOnDriveA(path), "/");
  fake::FakePlatform platform(*kernel);
  platform.process.set_tail(" A:");
  vq::Console console(platform.pc());
  vq::DosRoutines routines{*kernel};
  vq::DriveContext drive;
  vq::CapacityFigures capacity;
  vq::DiskCensus census;
  int status = platform.Run([&] {
    console.StartUp();
    vq::SetUpDriveContext(console, routines, drive);
    capacity = vq::MeasureCapacity(routines, drive);
    census = vq::TakeCensus(routines);
    vq::RestoreDriveContext(console, routines, drive);
    console.EndProgram(0);
  });
  Check(capacity.space.free_clusters <= capacity.space.total_clusters, "more free clusters than clusters");
  // A damaged root may hold files named "." or "..", which the
  // subdirectory census counts down as DOS's census does: that count has
  // no lower bound, only the upper one of the entries found.
  Check(census.hidden_file_count <= census.root_entry_count &&
            census.system_file_count <= census.root_entry_count &&
            census.read_only_file_count <= census.root_entry_count &&
            census.subdirectory_count <= census.root_entry_count &&
            census.hidden_subdirectory_count <= census.root_entry_count,
        "counts that do not add up");
  return SurveyResult{status, capacity, census};
}

struct KernelStop {};

class ThrowingHandler final : public pc::CriticalErrorHandler {
 public:
  [[noreturn]] void OnCriticalError(const pc::CriticalError&) override { throw KernelStop{}; }
};

struct WalkBudget {
  int directories = 64;
  int entries = 4096;
};

inline std::string CurrentDirectory(pc::Dos& dos) {
  char buffer[pc::kCurrentDirectoryCapacity];
  Check(dos.GetCurrentDirectory(0, buffer, sizeof buffer) == 0, "no current directory");
  Check(std::memchr(buffer, 0, sizeof buffer) != nullptr, "current directory without its NUL");
  return buffer;
}

// A name of allowed characters, with at most one dot that is neither
// first nor last: the kind a path can name.
inline bool IsProperName(const std::string& name) {
  size_t dot = name.find('.');
  if (name.empty() || dot == 0) return false;
  if (dot != std::string::npos) {
    if (dot + 1 == name.size() || name.find('.', dot + 1) != std::string::npos) return false;
  }
  for (char c : name) {
    if (c != '.' && !host::IsNameCharacter(static_cast<uint8_t>(c))) return false;
  }
  return true;
}

// The directory entered is here's subdirectory of that name, as DOS
// compares names (so "a" may well have entered "A").
inline bool EnteredAs(const std::string& current, const std::string& here, const std::string& name) {
  std::string prefix = here.empty() ? "" : here + "\\";
  if (current.compare(0, prefix.size(), prefix) != 0) return false;
  std::string last = current.substr(prefix.size());
  return last.find('\\') == std::string::npos && host::ToFcb(last) == host::ToFcb(name);
}

// Every entry of the current directory, and every subdirectory below it.
inline void WalkDirectory(pc::Dos& dos, int depth, WalkBudget& budget) {
  uint8_t area[128] = {};
  dos.SetTransferArea(area);
  std::vector<std::string> subdirectories;
  for (uint16_t result = dos.FindFirst("*.*", 0x16); result == 0; result = dos.FindNext()) {
    Check(dos.GetTransferArea() == area, "the transfer area moved");
    const pc::FindRecord record(area);
    const char* name = reinterpret_cast<const char*>(record.Name());
    Check(std::memchr(name, 0, pc::FindRecord::kNameSize) != nullptr, "a found name without its NUL");
    // A damaged directory may hold any bytes as names (blanks alone give
    // an empty name, as in DOS); only a proper name is a way down.
    std::string found = name;
    uint16_t attributes = 0;
    dos.GetAttributes(found.c_str(), attributes);
    if ((record.Attribute() & pc::kDirectory) && IsProperName(found)) subdirectories.push_back(found);
    if (--budget.entries <= 0) return;
  }
  dos.FindFirst("*.*", 0x08);
  if (depth >= 6) return;
  std::string here = CurrentDirectory(dos);
  for (const std::string& name : subdirectories) {
    if (--budget.directories <= 0) return;
    if (dos.ChangeDirectory(name.c_str()) != 0) continue;
    Check(EnteredAs(CurrentDirectory(dos), here, name), "a subdirectory entered under another name");
    WalkDirectory(dos, depth + 1, budget);
    Check(dos.ChangeDirectory("..") == 0, "no way back up");
    Check(CurrentDirectory(dos) == here, "back up somewhere else");
  }
}

inline void WalkImage(const std::string& path) {
  host::DosKernel kernel(ImageOnDriveA(path), "/");
  ThrowingHandler handler;
  kernel.SetCriticalErrorHandler(&handler);
  kernel.SelectDisk(0);
  try {
    pc::DiskFree free = kernel.GetDiskFree(1);
    Check(free.free_clusters <= free.total_clusters, "more free clusters than clusters");
    WalkBudget budget;
    WalkDirectory(kernel, 0, budget);
  } catch (const KernelStop&) {
    // The drive failed, as a damaged medium may: the program would stop here.
  }
}

inline void ExerciseFatImage(MemoryImage& image, const uint8_t* data, size_t size) {
  CheckLayout(data, size);
  image.Load(data, size);
  SurveyImage(image.path());
  WalkImage(image.path());
}

}  // namespace fuzz
