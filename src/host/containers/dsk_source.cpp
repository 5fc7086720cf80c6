// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// TeleDisk (.TD0, normal or advanced compression), CopyQM (.CQM) and CFI
// floppies through libdsk, unpacked into memory sector by sector, cylinder
// then head, as DOS lays a floppy out. A sector the image lacks reads as a
// sector not found, one recorded with a CRC error as a data error.
//
// libdsk is not trusted with the file: it opens images for writing, reads
// its format definitions as it opens them, unpacks an advanced TeleDisk
// image into a temporary file, and damaged images (a CopyQM file with one
// wrong byte in its data, most often) crash it. So the program reads the
// file itself, read-only, undoes TeleDisk's advanced compression itself
// (teledisk_unpack.h), and hands libdsk a copy in a memory file sealed
// against writes; libdsk runs in a child process that may write no file,
// has a few seconds, and leaves the disk in memory the two share. A child
// that crashes, hangs or says anything odd is a damaged image; the program
// never sees libdsk's state.
#include <fcntl.h>
#include <libdsk.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host/containers/cfi_probe.h"
#include "host/containers/container_format.h"
#include "host/containers/container_readers.h"
#include "host/containers/memory_source.h"
#include "host/containers/reader_modules.h"
#include "host/containers/teledisk_unpack.h"
#include "host/volumes/image_open.h"

// Where the program runs under a sanitizer (the tests, the fuzz targets),
// what it does when it finds a fault; absent elsewhere.
extern "C" [[gnu::weak]] void __sanitizer_set_death_callback(void (*callback)());

namespace host {
namespace {

// Floppies: an image larger than this holds none.
constexpr uint64_t kLargestFile = 8ull << 20;  // "8 MiB" where the user is told
constexpr uint64_t kLargestDisk = 16ull << 20;
constexpr unsigned kMostCylinders = 100;
constexpr unsigned kMostHeads = 2;
constexpr unsigned kMostSectors = 64;
constexpr size_t kSmallestSector = 128;
constexpr size_t kLargestSector = 8192;
constexpr size_t kMostLost = size_t{kMostCylinders} * kMostHeads * kMostSectors;
// libdsk unpacks a floppy in milliseconds; a child still at it after this
// loops.
constexpr unsigned kChildSeconds = 3;

struct Kind {
  const char* driver;  // libdsk's name for it
  const char* format;  // as the user is told
};

constexpr Kind kTeleDisk{"tele", "TeleDisk"};
constexpr Kind kCopyQm{"copyqm", "CopyQM"};
constexpr Kind kCfi{"cfi", "CFI"};

// What the child leaves in the memory it shares with the program.
struct Unpacked {
  uint32_t done;  // kDone once everything below is written
  uint64_t size;
  uint32_t lost_count;
  MemorySource::Lost lost[kMostLost];
  uint8_t bytes[kLargestDisk];
};
constexpr uint32_t kDone = 0x4B534456;

// The file's bytes, opened as every image is; or why not.
DriveProblem ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  ImageDescriptor image = OpenImageDescriptor(path);
  if (image.fd < 0) return OpenProblem(image);
  DriveProblem problem;
  if (image.size > kLargestFile) problem = {DriveProblemKind::kFloppyTooLarge, "8 MiB", {}};
  if (problem.empty()) bytes.resize(image.size);
  for (size_t at = 0; problem.empty() && at < bytes.size();) {
    ssize_t got = pread(image.fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) problem = DriveProblem::FromErrno(errno);
    if (got == 0) problem = {DriveProblemKind::kReadFailed, {}, {}};
    if (got > 0) at += static_cast<size_t>(got);
  }
  close(image.fd);
  return problem;
}

const Kind* KindOf(const std::vector<uint8_t>& file) {
  switch (RecognizeContainer(file.data(), file.size(), nullptr, 0)) {
    case ContainerFormat::kTeleDisk:
      return &kTeleDisk;
    case ContainerFormat::kCopyQm:
      return &kCopyQm;
    default:
      break;
  }
  MemorySource whole(file);
  return LooksLikeCfi(whole) ? &kCfi : nullptr;
}

// The file's bytes in a memory file that nobody can write to.
int SealedCopy(const std::vector<uint8_t>& file) {
  int fd = memfd_create("volquill-floppy", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  for (size_t at = 0; at < file.size();) {
    ssize_t put = write(fd, file.data() + at, file.size() - at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      close(fd);
      return -1;
    }
    at += static_cast<size_t>(put);
  }
  if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void Quiet(const char*) {}
void QuietEnd() {}

pc::CriticalCode FaultOf(dsk_err_t error) {
  return error == DSK_ERR_DATAERR ? pc::CriticalCode::kDataError : pc::CriticalCode::kSectorNotFound;
}

bool Plausible(const DSK_GEOMETRY& geometry) {
  const size_t sector = geometry.dg_secsize;
  if (sector < kSmallestSector || sector > kLargestSector || (sector & (sector - 1)) != 0)
    return false;
  if (geometry.dg_cylinders == 0 || geometry.dg_cylinders > kMostCylinders) return false;
  if (geometry.dg_heads == 0 || geometry.dg_heads > kMostHeads) return false;
  if (geometry.dg_sectors == 0 || geometry.dg_sectors > kMostSectors) return false;
  return uint64_t{geometry.dg_cylinders} * geometry.dg_heads * geometry.dg_sectors * sector <=
         kLargestDisk;
}

// Every sector of the disk, cylinder by cylinder, head by head.
bool Unpack(DSK_PDRIVER drive, Unpacked& out) {
  DSK_GEOMETRY geometry;
  if (dsk_getgeom(drive, &geometry) != DSK_ERR_OK || !Plausible(geometry)) return false;
  const size_t sector = geometry.dg_secsize;
  uint64_t at = 0;
  for (dsk_pcyl_t cylinder = 0; cylinder < geometry.dg_cylinders; ++cylinder) {
    for (dsk_phead_t head = 0; head < geometry.dg_heads; ++head) {
      for (dsk_psect_t number = 0; number < geometry.dg_sectors; ++number, at += sector) {
        dsk_err_t error = dsk_pread(drive, &geometry, out.bytes + at, cylinder, head,
                                    geometry.dg_secbase + number);
        if (error == DSK_ERR_OK) continue;
        out.lost[out.lost_count++] = {at, sector, FaultOf(error)};
      }
    }
  }
  out.size = at;
  return true;
}

// The child: libdsk over the sealed copy, the disk into out; never returns.
[[noreturn]] void UnpackInChild(int copy, const Kind& kind, Unpacked& out) {
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  // A fault a sanitizer finds here is libdsk's, and this child's end says
  // so: the program's own reports (a fuzz target's crash file) are not for it.
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
  ::signal(SIGXFSZ, SIG_IGN);
  sigset_t all;
  sigemptyset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  alarm(kChildSeconds);
  // No file grows (libdsk writes only where it was told the disk changed,
  // and it is never told so); what libdsk would print goes nowhere.
  rlimit none{0, 0};
  setrlimit(RLIMIT_FSIZE, &none);
  dup2(copy, STDOUT_FILENO);
  dup2(copy, STDERR_FILENO);
  char name[32];
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", copy);
  // libdsk reads format definitions from ~/.libdskrc too: here a home that
  // is no folder, so that it reads none (without HOME it asks the password
  // database for one).
  setenv("HOME", name, 1);
  dsk_reportfunc_set(Quiet, QuietEnd);
  DSK_PDRIVER drive = nullptr;
  if (dsk_open(&drive, name, kind.driver, nullptr) != DSK_ERR_OK) _exit(1);
  bool unpacked = Unpack(drive, out);
  dsk_close(&drive);
  if (!unpacked) _exit(1);
  out.done = kDone;
  _exit(0);
}

// The child's exit: true when it unpacked the disk and ended of itself.
bool Waited(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Shared {
  Unpacked* at = nullptr;
  ~Shared() {
    if (at) munmap(at, sizeof(Unpacked));
  }
};

OpenedDisk Unpack(const std::vector<uint8_t>& file, const Kind& kind) {
  Shared shared;
  void* memory = mmap(nullptr, sizeof(Unpacked), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return OpenedDisk::Damaged(kind.format);
  shared.at = static_cast<Unpacked*>(memory);
  int copy = SealedCopy(file);
  if (copy < 0) return OpenedDisk::Damaged(kind.format);
  pid_t child = fork();
  if (child == 0) UnpackInChild(copy, kind, *shared.at);
  close(copy);
  if (child < 0 || !Waited(child)) return OpenedDisk::Damaged(kind.format);
  // What the child left is read as the untrusted bytes it may be.
  const Unpacked& out = *shared.at;
  if (out.done != kDone || out.size == 0 || out.size > kLargestDisk || out.lost_count > kMostLost) {
    return OpenedDisk::Damaged(kind.format);
  }
  std::vector<MemorySource::Lost> lost(out.lost, out.lost + out.lost_count);
  for (const MemorySource::Lost& stretch : lost) {
    if (stretch.offset > out.size || stretch.length > out.size - stretch.offset)
      return OpenedDisk::Damaged(kind.format);
  }
  std::vector<uint8_t> bytes(out.bytes, out.bytes + out.size);
  return OpenedDisk::Of(std::make_unique<MemorySource>(std::move(bytes), std::move(lost)));
}

}  // namespace

OpenedDisk OpenFloppyImage(const std::string& path) {
  std::vector<uint8_t> file;
  DriveProblem problem = ReadWhole(path, file);
  if (!problem.empty())
    return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, std::move(problem));
  const Kind* kind = KindOf(file);
  if (kind == nullptr) return OpenedDisk::Damaged("floppy");
  if (IsAdvancedTeleDisk(file)) {
    std::vector<uint8_t> normal;
    if (!UnpackTeleDisk(file, kLargestFile, normal)) return OpenedDisk::Damaged(kind->format);
    file = std::move(normal);
  }
  return Unpack(file, *kind);
}

}  // namespace host

void volquill_open_dsk(const std::string& path, host::OpenedDisk& opened) {
  opened = host::OpenFloppyImage(path);
}
