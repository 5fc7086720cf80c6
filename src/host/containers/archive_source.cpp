// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A disk image inside a zip, gzip, xz or bzip2 file through libarchive, as
// floppies are archived: the first member that looks like a disk image (a
// lone compressed file is its one member), read into memory up to a cap
// that a floppy or a small hard disk stays well under.
#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/reader_modules.h"
#include "host/containers/disk_image_probe.h"
#include "host/containers/memory_source.h"

namespace host {
namespace {

constexpr uint64_t kLargestImage = 256ull << 20;
constexpr size_t kChunk = 1 << 16;

struct ArchiveCloser {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ArchiveCloser>;

Reader OpenReader(const std::string& path) {
  Reader reader(archive_read_new());
  if (!reader) return nullptr;
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_filter_xz(reader.get());
  archive_read_support_filter_bzip2(reader.get());
  archive_read_support_format_zip(reader.get());
  archive_read_support_format_tar(reader.get());
  // A .gz, .xz or .bz2 of the image itself: the stream is the one member.
  archive_read_support_format_raw(reader.get());
  if (archive_read_open_filename(reader.get(), path.c_str(), kChunk) != ARCHIVE_OK) return nullptr;
  return reader;
}

enum class Member { kImage, kOther, kTooLarge, kDamaged };

// Reads the member's data; kOther once its first bytes show it is no disk.
Member ReadMember(archive* reader, std::vector<uint8_t>& bytes) {
  bytes.clear();
  for (;;) {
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
    bytes.resize(at + static_cast<size_t>(got));
    bool probed = bytes.size() >= kDiskImageProbeBytes || got == 0;
    if (probed && at < kDiskImageProbeBytes && !LooksLikeDiskImage(bytes.data(), bytes.size())) {
      return Member::kOther;
    }
    if (got == 0) return Member::kImage;
  }
}

OpenedDisk Damaged() {
  return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, "the archive is damaged or incomplete");
}

}  // namespace

OpenedDisk OpenArchive(const std::string& path) {
  Reader reader = OpenReader(path);
  if (!reader) return Damaged();
  archive_entry* entry = nullptr;
  std::vector<uint8_t> bytes;
  for (;;) {
    int next = archive_read_next_header(reader.get(), &entry);
    if (next == ARCHIVE_EOF) break;
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) return Damaged();
    if (archive_entry_filetype(entry) != AE_IFREG && archive_entry_filetype(entry) != 0) continue;
    switch (ReadMember(reader.get(), bytes)) {
      case Member::kImage:
        return OpenedDisk::Of(std::make_unique<MemorySource>(std::move(bytes)));
      case Member::kOther:
        continue;
      case Member::kTooLarge:
        return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia,
                                  "the disk image in the archive is larger than 256 MiB: unpack it first");
      case Member::kDamaged:
        return Damaged();
    }
  }
  return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, "the archive holds no disk image");
}

}  // namespace host

void volquill_open_archive(const std::string& path, host::OpenedDisk& opened) { opened = host::OpenArchive(path); }
