// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/folder_volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <memory>
#include <string_view>
#include <thread>

#include "host/volumes/dos_attributes.h"
#include "host/volumes/dos_time.h"
#include "host/volumes/folder_attributes.h"

namespace host {
namespace {

constexpr uint64_t kSectorBytes = 512;
constexpr uint32_t kLargestDosSize = 0xFFFFFFFF;
constexpr char kDosAttribName[] = "user.DOSATTRIB";
// Values longer than this are no text form ("0x" and eight digits, a NUL).
constexpr size_t kDosAttribRoom = 16;
// Below this many entries a directory is probed on one thread; above it
// the stat calls, which are nearly all of the work, are spread out.
constexpr size_t kEntriesPerThread = 1024;
constexpr unsigned kMostThreads = 16;
// Longer host paths are walked a directory at a time, as the host takes no
// path of PATH_MAX bytes or more and a DOS path may well need one.
constexpr size_t kDirectPathLimit = PATH_MAX - NAME_MAX - 2;

struct CloseFd {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CloseFd>;

// What one stat (and the look at stored attributes) found for a name.
struct Probe {
  enum class Kind : uint8_t { kFollowed, kDangling, kGone, kFailed };
  struct stat st {};
  Kind kind = Kind::kGone;
  int error_number = 0;
  std::optional<uint32_t> stored;
};

// How stored DOS attributes are read in one directory.
enum class StoredAttributes : uint8_t { kNone, kVfat, kExtended };

StoredAttributes StoredAttributesOf(int dir_fd) {
  struct statfs fs {};
  if (fstatfs(dir_fd, &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC) return StoredAttributes::kVfat;
  // A file system without user attributes answers so for the directory.
  if (fgetxattr(dir_fd, kDosAttribName, nullptr, 0) < 0 && (errno == ENOTSUP || errno == ENOSYS)) {
    return StoredAttributes::kNone;
  }
  return StoredAttributes::kExtended;
}

std::optional<uint32_t> VfatAttributes(int dir_fd, const char* name) {
  int fd = openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  uint32_t attributes = 0;
  bool ok = ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
  close(fd);
  return ok ? std::optional<uint32_t>(attributes) : std::nullopt;
}

std::optional<uint32_t> ExtendedAttributes(const std::string& path) {
  char value[kDosAttribRoom];
  ssize_t length = getxattr(path.c_str(), kDosAttribName, value, sizeof value);
  if (length <= 0) return std::nullopt;
  return ParseDosAttrib(std::string_view(value, static_cast<size_t>(length)));
}

void ProbeOne(int dir_fd, const std::string& dir_path, StoredAttributes stored,
              const std::string& name, Probe& probe) {
  if (fstatat(dir_fd, name.c_str(), &probe.st, 0) == 0) {
    probe.kind = Probe::Kind::kFollowed;
  } else if (errno == ENOENT || errno == ELOOP) {
    if (fstatat(dir_fd, name.c_str(), &probe.st, AT_SYMLINK_NOFOLLOW) == 0) {
      probe.kind = Probe::Kind::kDangling;
    } else {
      probe.kind = errno == ENOENT ? Probe::Kind::kGone : Probe::Kind::kFailed;
      probe.error_number = errno;
    }
    return;
  } else {
    probe.kind = Probe::Kind::kFailed;
    probe.error_number = errno;
    return;
  }
  if (stored == StoredAttributes::kVfat) {
    probe.stored = VfatAttributes(dir_fd, name.c_str());
  } else if (stored == StoredAttributes::kExtended) {
    probe.stored = ExtendedAttributes(dir_path + "/" + name);
  }
}

// The processors this process may run on (taskset, cgroups), not all the
// machine has: more threads than that only cost.
unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

void ProbeAll(int dir_fd, const std::string& dir_path, StoredAttributes stored,
              const std::vector<std::string>& names, std::vector<Probe>& probes) {
  probes.resize(names.size());
  auto run = [&](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) ProbeOne(dir_fd, dir_path, stored, names[i], probes[i]);
  };
  unsigned threads = std::min<unsigned>(
      {UsableProcessors(), kMostThreads,
       static_cast<unsigned>(names.size() / kEntriesPerThread + 1)});
  if (threads <= 1) {
    run(0, names.size());
    return;
  }
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) {
    workers.emplace_back(run, names.size() * t / threads, names.size() * (t + 1) / threads);
  }
  run(0, names.size() / threads);
  for (std::thread& worker : workers) worker.join();
}

DirEntry EntryFromStat(const std::string& name, const struct stat& st, DosTimePacker& times) {
  DirEntry entry;
  PackedTime packed = times.Pack(st.st_mtime);
  entry.time = packed.time;
  entry.date = packed.date;
  if (!S_ISDIR(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) &&
      !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) {
    entry.size = st.st_size > static_cast<off_t>(kLargestDosSize) ? kLargestDosSize
                                                                    : static_cast<uint32_t>(st.st_size);
  }
  entry.host_name = name;
  return entry;
}

// "." and "..", which DOS lists first in every directory but the root.
void AddDotEntries(int dir_fd, DosTimePacker& times, Listing& listing) {
  constexpr const char* kDots[] = {".", ".."};
  for (const char* dot : kDots) {
    struct stat st {};
    fstatat(dir_fd, dot, &st, 0);
    DirEntry entry = EntryFromStat({}, st, times);
    entry.name = dot;
    entry.fcb = ToFcb(dot);
    entry.attributes = kDirectory;
    entry.size = 0;
    listing.entries.push_back(std::move(entry));
  }
}

Status ReadNames(DIR* dir, std::vector<std::string>& names) {
  for (;;) {
    errno = 0;
    dirent* item = readdir(dir);
    if (item == nullptr) break;
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  if (errno != 0) return Status::Fault(FaultFromErrno(errno));
  std::sort(names.begin(), names.end());
  return {};
}

}  // namespace

FolderVolume::FolderVolume(std::string root) : root_(std::move(root)) {}

std::string FolderVolume::HostPath(const DirPath& path) const {
  std::string host = root_;
  for (const PathStep& step : path) {
    if (host.empty() || host.back() != '/') host += '/';
    host += step.host_name;
  }
  return host;
}

Status FolderVolume::ReadDirectory(const DirPath& path, Listing& listing) {
  int fd = OpenDirectory(path);
  if (fd < 0) {
    if (!path.empty() && (errno == ENOENT || errno == ENOTDIR)) {
      return Status::Error(pc::kPathNotFound);
    }
    return Status::Fault(FaultFromErrno(errno));
  }
  DirHandle dir(fdopendir(fd));
  if (!dir) {
    int error_number = errno;
    close(fd);
    return Status::Fault(FaultFromErrno(error_number));
  }
  // The path through which getxattr reaches the entries.
  std::string dir_path = HostPath(path);
  if (dir_path.size() >= kDirectPathLimit) dir_path = "/proc/self/fd/" + std::to_string(fd);
  std::vector<std::string> names;
  Status status = ReadNames(dir.get(), names);
  if (!status.ok()) return status;

  std::vector<Probe> probes;
  ProbeAll(fd, dir_path, StoredAttributesOf(fd), names, probes);

  listing.entries.clear();
  DosTimePacker times;
  if (!path.empty()) AddDotEntries(fd, times, listing);
  std::vector<std::string_view> present;
  std::vector<size_t> present_index;
  present.reserve(names.size());
  present_index.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (probes[i].kind == Probe::Kind::kFailed) {
      return Status::Fault(FaultFromErrno(probes[i].error_number));
    }
    if (probes[i].kind == Probe::Kind::kGone) continue;
    present.push_back(names[i]);
    present_index.push_back(i);
  }
  std::vector<std::string> dos_names = AssignShortNames(present);
  listing.entries.reserve(listing.entries.size() + present.size());
  for (size_t k = 0; k < present.size(); ++k) {
    const std::string& name = names[present_index[k]];
    const Probe& probe = probes[present_index[k]];
    DirEntry entry = EntryFromStat(name, probe.st, times);
    entry.name = std::move(dos_names[k]);
    entry.fcb = ToFcb(entry.name);
    entry.attributes = AttributesFromMode(name, probe.st.st_mode);
    if (probe.stored) {
      entry.attributes = MergeStoredAttributes(*probe.stored, S_ISDIR(probe.st.st_mode));
      entry.stored_attributes = true;
    }
    listing.entries.push_back(std::move(entry));
  }
  listing.Index();
  return {};
}

pc::DiskFree DiskFreeFromUnits(uint64_t unit, uint64_t available_units, uint64_t total_units) {
  pc::DiskFree free;
  if (unit != 0 && unit % kSectorBytes == 0) {
    free.bytes_per_sector = kSectorBytes;
    free.sectors_per_cluster = unit / kSectorBytes;
  } else {
    free.bytes_per_sector = unit;
    free.sectors_per_cluster = 1;
  }
  free.free_clusters = available_units;
  free.total_clusters = total_units;
  return free;
}

Status FolderVolume::DiskFree(pc::DiskFree& free) {
  struct statvfs fs {};
  if (statvfs(root_.c_str(), &fs) != 0) return Status::Fault(FaultFromErrno(errno));
  uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  free = DiskFreeFromUnits(unit, fs.f_bavail, fs.f_blocks);
  return {};
}

int FolderVolume::OpenDirectory(const DirPath& path) const {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  std::string direct = HostPath(path);
  if (direct.size() < kDirectPathLimit) return open(direct.c_str(), kFlags);
  int fd = open(root_.c_str(), kFlags);
  for (const PathStep& step : path) {
    if (fd < 0) return fd;
    int next = openat(fd, step.host_name.c_str(), kFlags);
    int error_number = errno;
    close(fd);
    errno = error_number;
    fd = next;
  }
  return fd;
}

Status FolderVolume::CheckEnter(const DirPath& path) {
  int fd = OpenDirectory(path);
  int error_number = errno;
  if (fd >= 0) {
    bool searchable = faccessat(fd, ".", X_OK, AT_EACCESS) == 0;
    error_number = errno;
    close(fd);
    if (searchable) return {};
  }
  if (error_number == EACCES || error_number == EPERM) return Status::Error(pc::kAccessDenied);
  if (!path.empty() && (error_number == ENOENT || error_number == ENOTDIR)) {
    return Status::Error(pc::kPathNotFound);
  }
  return Status::Fault(FaultFromErrno(error_number));
}

Status FolderVolume::SetReadOnly(const DirPath& directory, const DirEntry& entry, bool read_only) {
  if (entry.host_name.empty()) return Status::Error(pc::kAccessDenied);
  int fd = OpenDirectory(directory);
  if (fd < 0) return Status::Error(pc::kAccessDenied);
  struct stat st {};
  bool done = false;
  if (fstatat(fd, entry.host_name.c_str(), &st, 0) == 0) {
    mode_t mode = st.st_mode & 07777;
    mode = read_only ? (mode & ~static_cast<mode_t>(S_IWUSR)) : (mode | S_IWUSR);
    done = fchmodat(fd, entry.host_name.c_str(), mode, 0) == 0;
  }
  close(fd);
  return done ? Status() : Status::Error(pc::kAccessDenied);
}

}  // namespace host
