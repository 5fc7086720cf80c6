// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/vhd_disk.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/volumes/window_source.h"

namespace host {
namespace {

constexpr char kFormat[] = "VHD";
constexpr size_t kFooterBytes = 512;
constexpr size_t kHeaderBytes = 1024;
constexpr uint32_t kSector = 512;
constexpr std::string_view kFooterCookie("conectix", 8);
constexpr std::string_view kHeaderCookie("cxsparse", 8);
constexpr uint32_t kFixedDisk = 2;
constexpr uint32_t kDynamicDisk = 3;
constexpr uint32_t kDifferencingDisk = 4;
constexpr uint32_t kUnallocated = 0xFFFFFFFF;
// A block table larger than this is no disk Virtual PC or Hyper-V made
// (2 TiB in blocks of 512 KiB); a block larger than this neither.
constexpr uint32_t kMostBlocks = uint32_t{1} << 22;
constexpr uint32_t kLargestBlock = uint32_t{1} << 28;

// Where the fields are, in the footer and in a dynamic disk's header; all
// big-endian.
struct FooterField {
  static constexpr size_t kDataOffset = 16;
  static constexpr size_t kCurrentSize = 48;
  static constexpr size_t kDiskType = 60;
  static constexpr size_t kChecksum = 64;
};
struct HeaderField {
  static constexpr size_t kTableOffset = 16;
  static constexpr size_t kTableEntries = 28;
  static constexpr size_t kBlockBytes = 32;
  static constexpr size_t kChecksum = 36;
};

uint32_t Big32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

uint64_t Big64(const uint8_t* bytes) { return uint64_t{Big32(bytes)} << 32 | Big32(bytes + 4); }

// A footer's or header's check: the ones' complement of the sum of its
// bytes, its own four left out.
bool Checks(const uint8_t* bytes, size_t length, size_t checksum_at) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; ++i) {
    if (i < checksum_at || i >= checksum_at + 4) sum += bytes[i];
  }
  return ~sum == Big32(bytes + checksum_at);
}

bool HasCookie(const uint8_t* bytes, std::string_view cookie) {
  return std::memcmp(bytes, cookie.data(), cookie.size()) == 0;
}

// A dynamic disk's layout, as its header gives it.
struct Layout {
  uint64_t disk_bytes = 0;
  uint32_t block_bytes = 0;
  uint32_t bitmap_bytes = 0;  // before each block's sectors, whole sectors
  std::vector<uint32_t> table;  // each block's first sector in the file, or kUnallocated
};

// The disk's sectors in the file's blocks: a block the table does not
// give, and a sector its block's bitmap leaves clear, read as zeros (the
// disk never wrote them). The table is read once; a read looks at the bits
// of the sectors it reads and reads the data in one piece, so it may run
// on several threads as the file's reads may.
class DynamicVhd final : public ByteSource {
 public:
  DynamicVhd(std::unique_ptr<ImageFile> file, Layout layout) : file_(std::move(file)), layout_(std::move(layout)) {}

  Status Open() override { return file_->Open(); }
  uint64_t size() const override { return layout_.disk_bytes; }
  bool ReadsInParallel() const override { return file_->ReadsInParallel(); }

  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > layout_.disk_bytes || length > layout_.disk_bytes - offset) {
      return Status::Fault(pc::CriticalCode::kUnknownMedia);
    }
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
      uint64_t block = offset / layout_.block_bytes;
      uint32_t within = static_cast<uint32_t>(offset % layout_.block_bytes);
      size_t part = static_cast<size_t>(std::min<uint64_t>(length, layout_.block_bytes - within));
      Status status = ReadInBlock(layout_.table[block], within, out, part);
      if (!status.ok()) return status;
      offset += part;
      out += part;
      length -= part;
    }
    return {};
  }

 private:
  // length bytes from within bytes into the block that starts at the
  // file's sector first.
  Status ReadInBlock(uint32_t first, uint32_t within, uint8_t* out, size_t length) {
    if (first == kUnallocated) {
      std::memset(out, 0, length);
      return {};
    }
    uint64_t bitmap_at = uint64_t{first} * kSector;
    uint32_t first_sector = within / kSector;
    uint32_t last_sector = static_cast<uint32_t>((within + length - 1) / kSector);
    // The bits of a read of up to 4 MiB, as the FAT count's are.
    uint8_t bits[1024];
    uint8_t* bitmap = bits;
    std::vector<uint8_t> large;
    size_t bitmap_length = last_sector / 8 - first_sector / 8 + 1;
    if (bitmap_length > sizeof bits) {
      large.resize(bitmap_length);
      bitmap = large.data();
    }
    Status status = file_->Read(bitmap_at + first_sector / 8, bitmap, bitmap_length);
    if (!status.ok()) return status;
    auto written = [&](uint32_t sector) {
      uint32_t bit = sector - first_sector / 8 * 8;
      return (bitmap[bit / 8] >> (7 - bit % 8) & 1) != 0;
    };
    bool any = false;
    bool all = true;
    for (uint32_t sector = first_sector; sector <= last_sector; ++sector) {
      if (written(sector)) {
        any = true;
      } else {
        all = false;
      }
    }
    if (!any) {
      std::memset(out, 0, length);
      return {};
    }
    status = file_->Read(bitmap_at + layout_.bitmap_bytes + within, out, length);
    if (!status.ok() || all) return status;
    for (uint32_t sector = first_sector; sector <= last_sector; ++sector) {
      if (written(sector)) continue;
      uint64_t from = std::max<uint64_t>(uint64_t{sector} * kSector, within);
      uint64_t to = std::min<uint64_t>(uint64_t{sector + 1} * kSector, within + length);
      std::memset(out + (from - within), 0, static_cast<size_t>(to - from));
    }
    return {};
  }

  std::unique_ptr<ImageFile> file_;
  Layout layout_;
};

enum class Verdict : uint8_t { kOurs, kLeave, kDamaged };

// The header and block table of a dynamic disk whose footer checked.
Verdict ReadLayout(ImageFile& file, const uint8_t* footer, Layout& layout) {
  uint64_t header_at = Big64(footer + FooterField::kDataOffset);
  uint8_t header[kHeaderBytes];
  if (header_at > file.size() || kHeaderBytes > file.size() - header_at) return Verdict::kLeave;
  if (!file.Read(header_at, header, sizeof header).ok()) return Verdict::kLeave;
  if (!HasCookie(header, kHeaderCookie) || !Checks(header, sizeof header, HeaderField::kChecksum)) {
    return Verdict::kLeave;
  }
  uint64_t table_at = Big64(header + HeaderField::kTableOffset);
  uint32_t entries = Big32(header + HeaderField::kTableEntries);
  layout.block_bytes = Big32(header + HeaderField::kBlockBytes);
  layout.disk_bytes = Big64(footer + FooterField::kCurrentSize);
  bool sized = layout.block_bytes >= kSector && layout.block_bytes <= kLargestBlock &&
               (layout.block_bytes & (layout.block_bytes - 1)) == 0 && entries > 0 && entries <= kMostBlocks &&
               uint64_t{entries} * layout.block_bytes >= layout.disk_bytes;
  if (!sized) return Verdict::kLeave;
  uint32_t sectors = layout.block_bytes / kSector;
  layout.bitmap_bytes = ((sectors + 7) / 8 + kSector - 1) / kSector * kSector;
  uint64_t table_bytes = uint64_t{entries} * 4;
  if (table_at > file.size() || table_bytes > file.size() - table_at) return Verdict::kDamaged;
  std::vector<uint8_t> raw(table_bytes);
  if (!file.Read(table_at, raw.data(), raw.size()).ok()) return Verdict::kDamaged;
  layout.table.resize(entries);
  uint64_t block_end = uint64_t{layout.bitmap_bytes} + layout.block_bytes;
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t first = Big32(raw.data() + uint64_t{i} * 4);
    // A block past the file's end is a file cut short or a table spoilt.
    if (first != kUnallocated && uint64_t{first} * kSector + block_end > file.size()) return Verdict::kDamaged;
    layout.table[i] = first;
  }
  return Verdict::kOurs;
}

// The footer at the file's end, when it checks.
bool ReadFooter(ImageFile& file, uint8_t (&footer)[kFooterBytes]) {
  if (file.size() < kFooterBytes) return false;
  if (!file.Read(file.size() - kFooterBytes, footer, sizeof footer).ok()) return false;
  return HasCookie(footer, kFooterCookie) && Checks(footer, sizeof footer, FooterField::kChecksum);
}

// A bitmap byte libvhdi reads as it is: clear bits, then set ones.
bool ReadRightly(uint8_t bits) { return (bits & (bits + 1)) == 0; }

}  // namespace

bool LibvhdiMisreadsDifferencing(ImageFile& file) {
  uint8_t footer[kFooterBytes];
  if (!ReadFooter(file, footer) || Big32(footer + FooterField::kDiskType) != kDifferencingDisk) return false;
  Layout layout;
  if (ReadLayout(file, footer, layout) != Verdict::kOurs) return false;
  std::vector<uint8_t> bitmap((layout.block_bytes / kSector + 7) / 8);
  for (uint32_t first : layout.table) {
    if (first == kUnallocated) continue;
    if (!file.Read(uint64_t{first} * kSector, bitmap.data(), bitmap.size()).ok()) return false;
    if (!std::all_of(bitmap.begin(), bitmap.end(), ReadRightly)) return true;
  }
  return false;
}

bool OpenPlainVhd(std::unique_ptr<ImageFile>& file, OpenedDisk& opened) {
  uint8_t footer[kFooterBytes];
  if (!ReadFooter(*file, footer)) return false;
  uint64_t footer_at = file->size() - kFooterBytes;
  uint32_t type = Big32(footer + FooterField::kDiskType);
  uint64_t disk_bytes = Big64(footer + FooterField::kCurrentSize);
  if (type == kFixedDisk) {
    if (disk_bytes > footer_at) return false;
    std::shared_ptr<ByteSource> whole(std::move(file));
    opened = OpenedDisk::Of(std::make_unique<WindowSource>(std::move(whole), 0, disk_bytes));
    return true;
  }
  if (type != kDynamicDisk) return false;
  Layout layout;
  switch (ReadLayout(*file, footer, layout)) {
    case Verdict::kLeave:
      return false;
    case Verdict::kDamaged:
      opened = OpenedDisk::Damaged(kFormat);
      return true;
    case Verdict::kOurs:
      break;
  }
  opened = OpenedDisk::Of(std::make_unique<DynamicVhd>(std::move(file), std::move(layout)));
  return true;
}

}  // namespace host
