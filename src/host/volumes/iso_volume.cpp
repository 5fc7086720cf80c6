// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A reader of its own rather than libiso9660: DOS needs only the primary
// descriptor's records, and this way a CD-ROM image works in every build.
#include "host/volumes/iso_volume.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/volumes/dos_attributes.h"
#include "host/volumes/dos_names.h"

namespace host {
namespace {

constexpr uint64_t kDescriptorBlock = 2048;
constexpr uint64_t kFirstDescriptor = 16 * kDescriptorBlock;
constexpr int kMostDescriptors = 64;
constexpr uint8_t kPrimaryDescriptor = 1;
constexpr uint8_t kDescriptorSetEnd = 255;
constexpr char kStandardId[] = "CD001";
constexpr uint32_t kClusterBytes = 2048;
constexpr size_t kRecordHead = 33;
// A directory larger than this is damaged: no CD-ROM directory comes near.
constexpr uint32_t kMostDirectoryBytes = 16u << 20;

constexpr uint8_t kFlagHidden = 0x01;
constexpr uint8_t kFlagDirectory = 0x02;
constexpr uint8_t kFlagAssociated = 0x04;
constexpr uint8_t kFlagMoreExtents = 0x80;

uint32_t Long(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
         static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t Word(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

Status Bad() { return Status::Fault(pc::CriticalCode::kUnknownMedia); }

bool IsDescriptor(const uint8_t* block) { return std::memcmp(block + 1, kStandardId, 5) == 0; }

// "NAME.EXT;1" as DOS showed it: no version, no dot before nothing.
std::string DosFormOf(std::string_view identifier) {
  size_t semicolon = identifier.find(';');
  if (semicolon != std::string_view::npos) identifier = identifier.substr(0, semicolon);
  if (!identifier.empty() && identifier.back() == '.') identifier.remove_suffix(1);
  return std::string(identifier);
}

// The recording time (years since 1900, month, day, hour, minute, second)
// packed as DOS packs it; a year before 1980 has no DOS date.
void PackRecordTime(const uint8_t* when, DirEntry& entry) {
  unsigned year = when[0] + 1900u;
  if (year < 1980 || year > 2107 || when[1] < 1 || when[1] > 12 || when[2] < 1 || when[2] > 31) return;
  entry.date = static_cast<uint16_t>((year - 1980) << 9 | when[1] << 5 | when[2]);
  entry.time = static_cast<uint16_t>((when[3] % 24) << 11 | (when[4] % 60) << 5 | (when[5] % 60) / 2);
}

struct Record {
  uint32_t extent = 0;
  uint32_t bytes = 0;
  uint8_t flags = 0;
  std::string identifier;  // "\0" for ".", "\1" for ".."
  const uint8_t* when = nullptr;
};

// The records of a directory's bytes, each inside its logical block.
Status ParseRecords(const std::vector<uint8_t>& bytes, uint32_t block_bytes, std::vector<Record>& records) {
  size_t at = 0;
  while (at < bytes.size()) {
    size_t length = bytes[at];
    size_t block_end = (at / block_bytes + 1) * block_bytes;
    if (length == 0) {
      // The rest of the block is padding; records go on in the next one.
      at = block_end;
      continue;
    }
    if (length < kRecordHead + 1 || at + length > block_end || at + length > bytes.size()) return Bad();
    const uint8_t* record = bytes.data() + at;
    size_t name_length = record[32];
    if (name_length == 0 || kRecordHead + name_length > length) return Bad();
    Record parsed;
    parsed.extent = Long(record + 2);
    parsed.bytes = Long(record + 10);
    parsed.flags = record[25];
    parsed.identifier.assign(reinterpret_cast<const char*>(record + kRecordHead), name_length);
    parsed.when = record + 18;
    records.push_back(std::move(parsed));
    at += length;
  }
  return {};
}

DirEntry DotEntry(const char* name, const Record& record) {
  DirEntry entry;
  entry.SetName(name);
  entry.attributes = kDirectory;
  entry.place = record.extent;
  PackRecordTime(record.when, entry);
  return entry;
}

}  // namespace

bool LooksLikeIso9660(ByteSource& source) {
  uint8_t block[kDescriptorBlock];
  if (source.size() < kFirstDescriptor + sizeof block) return false;
  return source.Read(kFirstDescriptor, block, sizeof block).ok() && IsDescriptor(block);
}

IsoVolume::IsoVolume(std::unique_ptr<ByteSource> image) : image_(std::move(image)) {}

Status IsoVolume::Open() {
  if (layout_) return {};
  Status status = image_->Open();
  if (!status.ok()) return status;
  std::vector<uint8_t> block(kDescriptorBlock);
  for (int i = 0; i < kMostDescriptors; ++i) {
    uint64_t at = kFirstDescriptor + uint64_t(i) * kDescriptorBlock;
    if (at + kDescriptorBlock > image_->size()) return Bad();
    status = image_->Read(at, block.data(), block.size());
    if (!status.ok()) return status;
    if (!IsDescriptor(block.data()) || block[0] == kDescriptorSetEnd) return Bad();
    if (block[0] != kPrimaryDescriptor) continue;
    Layout layout;
    layout.volume_blocks = Long(&block[80]);
    layout.block_bytes = Word(&block[128]);
    layout.root_extent = Long(&block[156 + 2]);
    layout.root_bytes = Long(&block[156 + 10]);
    uint32_t size = layout.block_bytes;
    if (size != 512 && size != 1024 && size != 2048) return Bad();
    // A disc holds no more than its image does: a descriptor that claims
    // more (a damaged one, or an image cut after its last file, as some
    // tools write them) is told as the image's own size.
    layout.volume_blocks = static_cast<uint32_t>(std::min<uint64_t>(layout.volume_blocks, image_->size() / size));
    std::string label(reinterpret_cast<const char*>(&block[40]), 11);
    layout.label = label;
    layout_ = layout;
    return {};
  }
  return Bad();
}

Status IsoVolume::DirectoryExtent(const DirPath& path, uint32_t& extent, uint32_t& bytes) {
  const Layout& layout = *layout_;
  if (path.empty()) {
    extent = layout.root_extent;
    bytes = layout.root_bytes;
  } else {
    // A directory's size is in its own "." record, the first of its bytes.
    extent = path.back().first_cluster;
    uint8_t head[kRecordHead + 1];
    uint64_t at = uint64_t{extent} * layout.block_bytes;
    if (at + sizeof head > image_->size()) return Bad();
    Status status = image_->Read(at, head, sizeof head);
    if (!status.ok()) return status;
    if (head[0] < sizeof head || Long(head + 2) != extent) return Bad();
    bytes = Long(head + 10);
  }
  uint64_t start = uint64_t{extent} * layout.block_bytes;
  if (bytes == 0 || bytes > kMostDirectoryBytes || extent >= layout.volume_blocks ||
      start + bytes > image_->size()) {
    return Bad();
  }
  return {};
}

std::string IsoVolume::DirectoryKey(const DirPath& path) const {
  return path.empty() ? std::string("root") : "extent " + std::to_string(path.back().first_cluster);
}

Status IsoVolume::ReadDirectory(const DirPath& path, Listing& listing) {
  Status status = Open();
  if (!status.ok()) return status;
  uint32_t extent = 0;
  uint32_t bytes = 0;
  status = DirectoryExtent(path, extent, bytes);
  if (!status.ok()) return status;
  std::vector<uint8_t> data(bytes);
  status = image_->Read(uint64_t{extent} * layout_->block_bytes, data.data(), data.size());
  if (!status.ok()) return status;
  std::vector<Record> records;
  status = ParseRecords(data, layout_->block_bytes, records);
  if (!status.ok()) return status;

  listing.entries.clear();
  bool root = path.empty();
  if (root) {
    DirEntry label;
    label.fcb = ToFcb("");
    std::string text = layout_->label;
    for (size_t i = 0; i < label.fcb.size(); ++i) label.fcb[i] = DosUpperCase(static_cast<uint8_t>(text[i]));
    label.attributes = kVolumeLabel;
    if (label.name().find_first_not_of(' ') != std::string::npos) listing.entries.push_back(label);
  }
  // The records of each entry; a file in several extents is one entry.
  std::vector<Record> files;
  for (Record& record : records) {
    if (record.identifier == std::string(1, '\0')) {
      if (!root) listing.entries.push_back(DotEntry(".", record));
      continue;
    }
    if (record.identifier == std::string(1, '\1')) {
      if (!root) listing.entries.push_back(DotEntry("..", record));
      continue;
    }
    if (record.flags & kFlagAssociated) continue;
    if (!files.empty() && (files.back().flags & kFlagMoreExtents) &&
        files.back().identifier == record.identifier) {
      files.back().bytes += record.bytes;
      files.back().flags = static_cast<uint8_t>((files.back().flags & ~kFlagMoreExtents) |
                                                (record.flags & kFlagMoreExtents));
      continue;
    }
    files.push_back(std::move(record));
  }
  std::vector<std::string> forms;
  for (const Record& file : files) forms.push_back(DosFormOf(file.identifier));
  std::vector<std::string_view> views(forms.begin(), forms.end());
  std::vector<std::string> names = AssignShortNames(views);
  for (size_t i = 0; i < files.size(); ++i) {
    const Record& file = files[i];
    DirEntry entry;
    entry.SetName(names[i]);
    bool directory = (file.flags & kFlagDirectory) != 0;
    // The disc cannot be written: every file is read-only.
    entry.attributes = directory ? kDirectory : kReadOnly;
    if (file.flags & kFlagHidden) entry.attributes |= kHidden;
    entry.place = file.extent;
    entry.size = directory ? 0 : file.bytes;
    PackRecordTime(file.when, entry);
    listing.entries.push_back(std::move(entry));
  }
  listing.Index();
  return {};
}

Status IsoVolume::DiskFree(pc::DiskFree& free) {
  Status status = Open();
  if (!status.ok()) return status;
  free.free_clusters = 0;
  free.total_clusters = uint64_t{layout_->volume_blocks} * layout_->block_bytes / kClusterBytes;
  free.bytes_per_sector = kClusterBytes;
  free.sectors_per_cluster = 1;
  return {};
}

Status IsoVolume::CheckEnter(const DirPath& path) {
  Status status = Open();
  if (!status.ok()) return status;
  uint32_t extent = 0;
  uint32_t bytes = 0;
  return DirectoryExtent(path, extent, bytes);
}

}  // namespace host
