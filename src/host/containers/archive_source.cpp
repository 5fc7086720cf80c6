// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A disk image inside a zip, gzip, xz or bzip2 file (or a tar of them)
// through libarchive, as floppies are archived: the first member that looks
// like a disk image (a lone compressed file is its one member), read into
// memory up to a cap that a floppy or a small hard disk stays well under.
//
// The work is bounded as well as what is kept: at most kMostUnpacked bytes
// are decompressed in all, the members passed over included, so that a few
// kilobytes of bzip2 that unpack to a terabyte of zeros before the image
// end at once rather than after an hour. A member that is no disk image is
// passed over without being unpacked where the format allows it (an
// uncompressed tar, a zip, whose members are found from its central
// directory); in a compressed stream it is unpacked here, chunk by chunk,
// against the bound.
#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/disk_image_probe.h"
#include "host/containers/memory_source.h"
#include "host/containers/reader_modules.h"
#include "host/volumes/image_open.h"

namespace host {
namespace {

constexpr uint64_t kLargestImage = 256ull << 20;
// Four times the largest image: plenty for any archive of floppies.
constexpr uint64_t kMostUnpacked = 1ull << 30;
constexpr char kMostUnpackedText[] = "1 GiB";
constexpr size_t kChunk = 1 << 16;

struct ArchiveCloser {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ArchiveCloser>;

// The archive's file, open as long as its reader.
struct ArchiveFile {
  int fd = -1;
  ~ArchiveFile() {
    if (fd >= 0) close(fd);
  }
};

// The reader over the file, or null; opened false (the reader kept for its
// words) when the file is no archive it can read.
Reader OpenReader(int fd, bool& opened) {
  Reader reader(archive_read_new());
  opened = false;
  if (!reader) return nullptr;
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_filter_xz(reader.get());
  archive_read_support_filter_bzip2(reader.get());
  archive_read_support_format_zip(reader.get());
  archive_read_support_format_tar(reader.get());
  // A .gz, .xz or .bz2 of the image itself: the stream is the one member.
  archive_read_support_format_raw(reader.get());
  opened = archive_read_open_fd(reader.get(), fd, kChunk) == ARCHIVE_OK;
  return reader;
}

// What has been unpacked so far: the decompressed stream's bytes where the
// archive is compressed as a whole (headers and members passed over
// included), else the members' bytes read here.
class Work {
 public:
  explicit Work(archive* reader) : reader_(reader) {}

  void Add(size_t bytes) { read_ += bytes; }
  bool compressed() const { return archive_filter_code(reader_, 0) != ARCHIVE_FILTER_NONE; }
  bool Exhausted() const {
    uint64_t done = compressed() ? static_cast<uint64_t>(archive_filter_bytes(reader_, 0)) : read_;
    return done > kMostUnpacked;
  }

 private:
  archive* reader_;
  uint64_t read_ = 0;
};

enum class Member { kImage, kOther, kTooLarge, kDamaged, kTooMuchWork };

// Reads the member's data; kOther once its first bytes show it is no disk.
Member ReadMember(archive* reader, Work& work, std::vector<uint8_t>& bytes) {
  bytes.clear();
  for (;;) {
    if (work.Exhausted()) return Member::kTooMuchWork;
    size_t at = bytes.size();
    if (at >= kLargestImage) {
      uint8_t probe;
      la_ssize_t more = archive_read_data(reader, &probe, 1);
      if (more < 0) return Member::kDamaged;
      return more == 0 ? Member::kImage : Member::kTooLarge;
    }
    bytes.resize(at + kChunk);
    la_ssize_t got = archive_read_data(reader, bytes.data() + at, kChunk);
    if (got < 0) return Member::kDamaged;
    work.Add(static_cast<size_t>(got));
    bytes.resize(at + static_cast<size_t>(got));
    bool probed = bytes.size() >= kDiskImageProbeBytes || got == 0;
    if (probed && at < kDiskImageProbeBytes && !LooksLikeDiskImage(bytes.data(), bytes.size())) {
      return Member::kOther;
    }
    if (got == 0) return Member::kImage;
  }
}

// Passes over the rest of a member that is no image: unpacked here against
// the bound where the stream is compressed, else skipped by libarchive
// (a seek in a plain tar or a zip).
Member PassOver(archive* reader, Work& work) {
  if (!work.compressed()) return archive_read_data_skip(reader) == ARCHIVE_OK ? Member::kOther : Member::kDamaged;
  std::vector<uint8_t> scratch(kChunk);
  for (;;) {
    if (work.Exhausted()) return Member::kTooMuchWork;
    la_ssize_t got = archive_read_data(reader, scratch.data(), scratch.size());
    if (got < 0) return Member::kDamaged;
    if (got == 0) return Member::kOther;
  }
}

// libarchive's own words kept: memory that ran out is said as such.
OpenedDisk Damaged(archive* reader) {
  if (reader && archive_errno(reader) == ENOMEM) {
    return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, DriveProblem::FromErrno(ENOMEM));
  }
  const char* said = reader ? archive_error_string(reader) : nullptr;
  if (said && *said) {
    return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, DriveProblem{DriveProblemKind::kArchiveDamagedSaid, said, {}});
  }
  return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, DriveProblem{DriveProblemKind::kArchiveDamaged, {}, {}});
}

OpenedDisk TooMuchWork() {
  return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia,
                            DriveProblem{DriveProblemKind::kArchiveTooMuchWork, kMostUnpackedText, {}});
}

}  // namespace

OpenedDisk OpenArchive(const std::string& path) {
  ArchiveFile file;
  ImageDescriptor opened = OpenImageDescriptor(path);
  if (opened.fd < 0) return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, OpenProblem(opened));
  file.fd = opened.fd;
  bool readable = false;
  Reader reader = OpenReader(file.fd, readable);
  if (!readable) return Damaged(reader.get());
  Work work(reader.get());
  archive_entry* entry = nullptr;
  std::vector<uint8_t> bytes;
  for (;;) {
    if (work.Exhausted()) return TooMuchWork();
    int next = archive_read_next_header(reader.get(), &entry);
    if (next == ARCHIVE_EOF) break;
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) return Damaged(reader.get());
    bool regular = archive_entry_filetype(entry) == AE_IFREG || archive_entry_filetype(entry) == 0;
    Member member = regular ? ReadMember(reader.get(), work, bytes) : Member::kOther;
    if (member == Member::kOther) member = PassOver(reader.get(), work);
    switch (member) {
      case Member::kImage:
        return OpenedDisk::Of(std::make_unique<MemorySource>(std::move(bytes)));
      case Member::kOther:
        continue;
      case Member::kTooLarge:
        return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia,
                                  DriveProblem{DriveProblemKind::kArchiveImageTooLarge, "256 MiB", {}});
      case Member::kDamaged:
        return Damaged(reader.get());
      case Member::kTooMuchWork:
        return TooMuchWork();
    }
  }
  return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia,
                            DriveProblem{DriveProblemKind::kArchiveWithoutImage, {}, {}});
}

}  // namespace host

void volquill_open_archive(const std::string& path, host::OpenedDisk& opened) { opened = host::OpenArchive(path); }
