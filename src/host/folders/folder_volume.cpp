// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/folders/folder_volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "host/linux/linux_calls.h"
#include "host/volumes/dos_attributes.h"
#include "host/volumes/dos_time.h"
#include "host/volumes/shared_work.h"
#include "host/folders/dosattrib_value.h"
#include "host/folders/xattr_at.h"
#include "host/folders/folder_attributes.h"
#include "host/folders/name_block.h"

namespace host {
namespace {

constexpr uint64_t kSectorBytes = 512;
constexpr uint32_t kLargestDosSize = 0xFFFFFFFF;
constexpr char kDosAttribName[] = "user.DOSATTRIB";
// Every value Samba writes fits here; a longer one is read after asking
// its size.
constexpr size_t kDosAttribRoom = 256;
// Entries a thread takes at a time from the shared count.
constexpr size_t kEntriesPerTake = 256;
// Below this many entries a directory is probed on one thread; above it
// the stat and attribute calls, which are nearly all of the work, are
// spread out.
constexpr size_t kEntriesPerThread = 2048;
// Longer host paths are walked a directory at a time, as the host takes no
// path of PATH_MAX bytes or more and a DOS path may well need one.
constexpr size_t kDirectPathLimit = PATH_MAX - NAME_MAX - 2;
// The attribute byte of an entry that vanished between listing and stat;
// no entry has these bits, and such entries are dropped.
constexpr uint8_t kGoneMark = 0xFF;

struct CloseDir {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CloseDir>;

// How stored DOS attributes are read in one directory.
enum class StoredAttributes : uint8_t { kNone, kVfat, kExtended };

StoredAttributes StoredAttributesOf(int dir_fd) {
  if (OnVfatMount(dir_fd)) return StoredAttributes::kVfat;
  // A file system without user attributes answers so for the directory.
  if (fgetxattr(dir_fd, kDosAttribName, nullptr, 0) < 0 && (errno == ENOTSUP || errno == ENOSYS)) {
    return StoredAttributes::kNone;
  }
  return StoredAttributes::kExtended;
}

std::optional<uint32_t> VfatAttributes(int dir_fd, const char* name) {
  int fd = openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<uint32_t> attributes = host::VfatAttributes(fd);
  close(fd);
  return attributes;
}

// What one worker needs for one directory: its own descriptor of it, the
// path form for kernels without getxattrat, and a time packer.
struct Worker {
  int dir_fd = -1;
  const std::string* dir_path = nullptr;
  StoredAttributes stored = StoredAttributes::kNone;
  DosTimePacker times;
  // Entries in a row that had no stored attributes.
  unsigned values_missed = 0;
  char path[PATH_MAX];
};

// A value longer than the first buffer: asked for its size, then read
// into a buffer of that size. Nothing here throws: a buffer that cannot
// be had leaves the value unread.
std::optional<uint32_t> ReadLongValue(const auto& read) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = read(nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!buffer) return std::nullopt;
    ssize_t length = read(buffer.get(), static_cast<size_t>(size));
    if (length >= 0) return ParseDosAttribValue(std::string_view(buffer.get(), static_cast<size_t>(length)));
    if (errno != ERANGE) return std::nullopt;
    // It grew in between: ask again.
  }
  return std::nullopt;
}

// After this many entries in a row without a value, the next is first
// asked whether it has one: the kernel makes and clears a buffer of the
// room given for every call with room, which costs a folder that Samba
// never wrote to some 5 % of its survey; a folder that Samba did write to
// has a value on nearly every entry and reads each in one call.
constexpr unsigned kMissesBeforeAsking = 8;

std::optional<uint32_t> ExtendedAttributes(Worker& worker, const char* name) {
  auto read = [&](char* value, size_t room) {
    return ReadDosAttrib(worker.dir_fd, name, worker.dir_path->c_str(), worker.path, value, room);
  };
  char value[kDosAttribRoom];
  if (worker.values_missed >= kMissesBeforeAsking && read(nullptr, 0) <= 0) return std::nullopt;
  ssize_t length = read(value, sizeof value);
  bool longer = length < 0 && errno == ERANGE;
  if (length <= 0 && !longer) {
    ++worker.values_missed;
    return std::nullopt;
  }
  worker.values_missed = 0;
  if (longer) return ReadLongValue(read);
  return ParseDosAttribValue(std::string_view(value, static_cast<size_t>(length)));
}

uint32_t DosSize(const struct stat& st) {
  if (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) ||
      S_ISBLK(st.st_mode)) {
    return 0;
  }
  return st.st_size > static_cast<off_t>(kLargestDosSize) ? kLargestDosSize : static_cast<uint32_t>(st.st_size);
}

void FillFromStat(const struct stat& st, Worker& worker, const char* name, DirEntry& entry) {
  PackedTime packed = worker.times.Pack(st.st_mtime);
  entry.time = packed.time;
  entry.date = packed.date;
  entry.size = DosSize(st);
  entry.attributes = AttributesFromMode(name, st.st_mode);
}

// One entry: a stat that follows links, lstat for a link that leads
// nowhere, the stored attributes of what it reaches. An entry that cannot
// be examined at all is still there: a plain file (or what the listing's
// type says), hidden for a leading dot. Its attribute byte holds the
// listing's type on the way in.
void ProbeOne(Worker& worker, const Listing& listing, DirEntry& entry) {
  uint8_t listed_type = entry.attributes;
  char room[ShortName::kCapacity + 1];
  const char* name = listing.HostNameIn(entry, room);
  struct stat st;
  if (fstatat(worker.dir_fd, name, &st, 0) != 0) {
    int error_number = errno;
    if ((error_number == ENOENT || error_number == ELOOP) &&
        fstatat(worker.dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      FillFromStat(st, worker, name, entry);
    } else if (error_number == ENOENT && errno == ENOENT) {
      entry.attributes = kGoneMark;
    } else {
      entry.time = entry.date = 0;
      entry.size = 0;
      entry.attributes = AttributesFromListing(name, listed_type);
    }
    return;
  }
  FillFromStat(st, worker, name, entry);
  std::optional<uint32_t> stored;
  if (worker.stored == StoredAttributes::kVfat) {
    stored = VfatAttributes(worker.dir_fd, name);
  } else if (worker.stored == StoredAttributes::kExtended) {
    stored = ExtendedAttributes(worker, name);
  }
  if (stored) entry.attributes = MergeStoredAttributes(*stored, S_ISDIR(st.st_mode));
}

// The listing's entries after the dots, as the short names see them. An
// entry whose host name is its own DOS name has its FCB form already, and
// keeps it: the probe's threads read it meanwhile.
class EntrySlots final : public NameSlots {
 public:
  EntrySlots(Listing& listing, size_t first) : listing_(listing), first_(first) {}
  size_t Count() const override { return listing_.entries.size() - first_; }
  std::string_view HostName(size_t index) const override {
    asked_ = listing_.HostName(listing_.entries[first_ + index]);
    return asked_.view();
  }
  bool KnownDosName(size_t index, Fcb& fcb) const override {
    const DirEntry& entry = listing_.entries[first_ + index];
    if (entry.place != Listing::kHostNameIsDosName) return false;
    fcb = entry.fcb;
    return true;
  }
  void SetDosName(size_t index, std::string_view, const Fcb& fcb) override {
    listing_.entries[first_ + index].fcb = fcb;
  }

 private:
  Listing& listing_;
  size_t first_;
  // The name last asked for, which may be made from the FCB form.
  mutable HostNameText asked_;
};

// The probe pass of one directory, shared by its threads: each takes the
// next run of entries until none are left. The calling thread gives the
// entries their DOS names first, which needs their host names only, while
// the others have begun.
struct ProbePass {
  NameSlots* names = nullptr;
  Listing* listing = nullptr;
  size_t first = 0;
  std::atomic<size_t> next{0};
  int dir_fd = -1;
  const std::string* dir_path = nullptr;
  StoredAttributes stored = StoredAttributes::kNone;

  void Run(int fd) {
    Worker worker;
    worker.dir_fd = fd;
    worker.dir_path = dir_path;
    worker.stored = stored;
    size_t end = listing->entries.size();
    for (;;) {
      size_t at = next.fetch_add(kEntriesPerTake, std::memory_order_relaxed) + first;
      if (at >= end) break;
      size_t stop = std::min(end, at + kEntriesPerTake);
      for (size_t i = at; i < stop; ++i) ProbeOne(worker, *listing, listing->entries[i]);
    }
  }
};

void RunWorker(ProbePass& pass) {
  // A descriptor of its own, so that the threads share no open file; the
  // shared one serves if none can be had.
  int fd = openat(pass.dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  pass.Run(fd >= 0 ? fd : pass.dir_fd);
  if (fd >= 0) close(fd);
}

void NameEntries(ProbePass& pass) { AssignShortNames(*pass.names); }

void ProbeAll(ProbePass& pass, unsigned most_threads) {
  size_t count = pass.listing->entries.size() - pass.first;
  unsigned threads = std::min<unsigned>(
      {UsableProcessors(), most_threads, static_cast<unsigned>(count / kEntriesPerThread + 1)});
  if (threads <= 1) {
    NameEntries(pass);
    pass.Run(pass.dir_fd);
    return;
  }
  ShareWork(threads, [&pass] { RunWorker(pass); }, [&pass] { NameEntries(pass); });
}

// "." and "..", which DOS lists first in every directory but the root.
void AddDotEntries(int dir_fd, DosTimePacker& times, Listing& listing) {
  constexpr const char* kDots[] = {".", ".."};
  for (const char* dot : kDots) {
    struct stat st {};
    fstatat(dir_fd, dot, &st, 0);
    DirEntry entry;
    PackedTime packed = times.Pack(st.st_mtime);
    entry.time = packed.time;
    entry.date = packed.date;
    entry.SetName(dot);
    entry.attributes = kDirectory;
    listing.entries.push_back(std::move(entry));
  }
}

// The names of a directory for the one DOS name asked of them: every
// name takes part in the aliases, only the wanted one is kept.
class OneNameSlots final : public NameSlots {
 public:
  OneNameSlots(const Listing& listing, size_t wanted, std::string& dos_name)
      : listing_(listing), wanted_(wanted), dos_name_(dos_name) {}
  size_t Count() const override { return listing_.entries.size(); }
  std::string_view HostName(size_t index) const override {
    asked_ = listing_.HostName(listing_.entries[index]);
    return asked_.view();
  }
  bool KnownDosName(size_t index, Fcb& fcb) const override {
    const DirEntry& entry = listing_.entries[index];
    if (entry.place != Listing::kHostNameIsDosName) return false;
    fcb = entry.fcb;
    if (index == wanted_) dos_name_ = entry.name().view();
    return true;
  }
  void SetDosName(size_t index, std::string_view dos_name, const Fcb&) override {
    if (index == wanted_) dos_name_ = dos_name;
  }

 private:
  const Listing& listing_;
  size_t wanted_;
  std::string& dos_name_;
  mutable HostNameText asked_;
};

// The entry with this host name, in a listing in byte order of host
// names after its dots; -1 if none.
long FindByHostName(const Listing& listing, std::string_view host_name) {
  const DirEntry* first = listing.entries.begin();
  while (first != listing.entries.end() && listing.HostName(*first).empty()) ++first;
  const DirEntry* found = std::lower_bound(first, listing.entries.end(), host_name,
                                           [&](const DirEntry& entry, std::string_view name) {
                                             return listing.HostName(entry).view() < name;
                                           });
  if (found == listing.entries.end() || listing.HostName(*found).view() != host_name) return -1;
  return found - listing.entries.begin();
}

}  // namespace

FolderVolume::FolderVolume(std::string root, unsigned most_threads)
    : root_(std::move(root)), most_threads_(most_threads) {}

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
  // The path through which the attributes are read where the kernel has
  // no getxattrat.
  std::string dir_path = HostPath(path);
  if (dir_path.size() >= kDirectPathLimit) dir_path = DescriptorPath(fd);
  listing = Listing();
  DosTimePacker times;
  if (!path.empty()) AddDotEntries(fd, times, listing);
  size_t first = listing.entries.size();
  Status status = ReadNames(dir.get(), listing);
  if (!status.ok()) return status;
  SortByHostName(listing, first);

  ProbePass pass;
  pass.listing = &listing;
  pass.first = first;
  pass.dir_fd = fd;
  pass.dir_path = &dir_path;
  pass.stored = StoredAttributesOf(fd);
  EntrySlots slots(listing, first);
  pass.names = &slots;
  ProbeAll(pass, most_threads_);

  auto gone = std::remove_if(listing.entries.begin() + static_cast<long>(first), listing.entries.end(),
                             [](const DirEntry& entry) { return entry.attributes == kGoneMark; });
  if (gone != listing.entries.end()) {
    // Entries that vanished since the listing keep no name from others.
    listing.entries.erase(gone, listing.entries.end());
    AssignShortNames(slots);
  }
  listing.entries.shrink_to_fit();
  listing.names.shrink_to_fit();
  listing.names_unique = true;
  listing.Index();
  return {};
}

Status FolderVolume::DosNameOf(const DirPath& path, const std::string& host_name, std::string& dos_name) {
  int fd = OpenDirectory(path);
  if (fd < 0) return Status::Fault(FaultFromErrno(errno));
  DirHandle dir(fdopendir(fd));
  if (!dir) {
    int error_number = errno;
    close(fd);
    return Status::Fault(FaultFromErrno(error_number));
  }
  Listing names;
  Status status = ReadNames(dir.get(), names);
  if (!status.ok()) return status;
  SortByHostName(names, 0);
  long found = FindByHostName(names, host_name);
  if (found < 0) return Status::Error(pc::kFileNotFound);
  OneNameSlots slots(names, static_cast<size_t>(found), dos_name);
  AssignShortNames(slots);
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

}  // namespace host
