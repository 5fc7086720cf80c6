// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// ImageDisk (.IMD) floppies, a reader of its own as no library reads them:
// the text header up to its 1Ah, then one record per track (mode,
// cylinder, head with its map flags, sector count, size code) with the
// sector numbering map, the optional cylinder and head maps and size table,
// and a data record for each sector: unavailable, normal or compressed (one
// byte repeated), each possibly with a deleted mark or a data error. The
// disk is laid out track by track, cylinder then head, each track's sectors
// in the order of their numbers however they were interleaved; a sector the
// file lacks reads as a sector not found, one read with an error as a data
// error, as the floppy driver reported them.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/memory_source.h"

namespace host {
namespace {

constexpr char kFormat[] = "ImageDisk";
// ImageDisk holds floppies: more than this is no floppy.
constexpr uint64_t kLargestFile = 64ull << 20;
constexpr uint64_t kLargestDisk = 64ull << 20;
constexpr uint8_t kEndOfComment = 0x1A;
constexpr uint8_t kCylinderMapFlag = 0x80;
constexpr uint8_t kHeadMapFlag = 0x40;
constexpr uint8_t kVariableSizes = 0xFF;
constexpr uint8_t kLargestSizeCode = 6;  // 8,192 bytes
constexpr uint8_t kLastRecordType = 8;

// The bytes of the file, or false when it cannot be read or is too large.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bytes.clear();
  uint8_t chunk[1 << 16];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > kLargestFile) {
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

class Cursor {
 public:
  explicit Cursor(const std::vector<uint8_t>& bytes, size_t at) : bytes_(bytes), at_(at) {}
  bool AtEnd() const { return at_ >= bytes_.size(); }
  bool Take(size_t count, const uint8_t*& out) {
    if (count > bytes_.size() - at_) return false;
    out = bytes_.data() + at_;
    at_ += count;
    return true;
  }
  bool Byte(uint8_t& out) {
    const uint8_t* at = nullptr;
    if (!Take(1, at)) return false;
    out = *at;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_;
};

struct Sector {
  uint8_t number = 0;
  uint32_t size = 0;
  uint8_t type = 0;  // the data record type: 0 unavailable, odd normal, even compressed
  const uint8_t* data = nullptr;
};

struct Track {
  std::vector<Sector> sectors;
};

bool ReadTrack(Cursor& in, std::pair<uint8_t, uint8_t>& place, Track& track) {
  uint8_t mode, cylinder, head, count, size_code;
  if (!in.Byte(mode) || !in.Byte(cylinder) || !in.Byte(head) || !in.Byte(count) || !in.Byte(size_code)) {
    return false;
  }
  if (mode > 5 || (head & 0x3F) > 1) return false;
  if (size_code > kLargestSizeCode && size_code != kVariableSizes) return false;
  place = {cylinder, static_cast<uint8_t>(head & 0x01)};
  const uint8_t* numbers = nullptr;
  const uint8_t* ignored = nullptr;
  if (!in.Take(count, numbers)) return false;
  if ((head & kCylinderMapFlag) && !in.Take(count, ignored)) return false;
  if ((head & kHeadMapFlag) && !in.Take(count, ignored)) return false;
  const uint8_t* sizes = nullptr;
  if (size_code == kVariableSizes && !in.Take(size_t{count} * 2, sizes)) return false;
  for (size_t i = 0; i < count; ++i) {
    Sector sector;
    sector.number = numbers[i];
    sector.size = sizes ? static_cast<uint32_t>(sizes[2 * i] | sizes[2 * i + 1] << 8) : 128u << size_code;
    if (sector.size == 0 || sector.size > (128u << kLargestSizeCode)) return false;
    if (!in.Byte(sector.type) || sector.type > kLastRecordType) return false;
    if (sector.type != 0 && !in.Take(sector.type % 2 ? sector.size : 1, sector.data)) return false;
    track.sectors.push_back(sector);
  }
  std::sort(track.sectors.begin(), track.sectors.end(),
            [](const Sector& a, const Sector& b) { return a.number < b.number; });
  for (size_t i = 1; i < track.sectors.size(); ++i) {
    if (track.sectors[i].number == track.sectors[i - 1].number) return false;
  }
  return true;
}

// Types 5 to 8 were read with a data error.
bool HadDataError(uint8_t type) { return type >= 5; }

bool LayOut(const std::map<std::pair<uint8_t, uint8_t>, Track>& tracks, std::vector<uint8_t>& bytes,
            std::vector<MemorySource::Lost>& lost) {
  for (const auto& [place, track] : tracks) {
    for (const Sector& sector : track.sectors) {
      uint64_t at = bytes.size();
      if (at + sector.size > kLargestDisk) return false;
      if (sector.type == 0) {
        bytes.resize(at + sector.size, 0);
        lost.push_back({at, sector.size, pc::CriticalCode::kSectorNotFound});
        continue;
      }
      if (sector.type % 2) {
        bytes.insert(bytes.end(), sector.data, sector.data + sector.size);
      } else {
        bytes.resize(at + sector.size, sector.data[0]);
      }
      if (HadDataError(sector.type)) lost.push_back({at, sector.size, pc::CriticalCode::kDataError});
    }
  }
  return true;
}

}  // namespace

OpenedDisk OpenImageDisk(const std::string& path) {
  std::vector<uint8_t> file;
  if (!ReadWhole(path, file)) return OpenedDisk::Damaged(kFormat);
  auto end_of_comment = std::find(file.begin(), file.end(), kEndOfComment);
  if (end_of_comment == file.end()) return OpenedDisk::Damaged(kFormat);
  Cursor in(file, static_cast<size_t>(end_of_comment - file.begin()) + 1);
  std::map<std::pair<uint8_t, uint8_t>, Track> tracks;
  while (!in.AtEnd()) {
    std::pair<uint8_t, uint8_t> place;
    Track track;
    if (!ReadTrack(in, place, track)) return OpenedDisk::Damaged(kFormat);
    if (!tracks.emplace(place, std::move(track)).second) return OpenedDisk::Damaged(kFormat);
  }
  std::vector<uint8_t> bytes;
  std::vector<MemorySource::Lost> lost;
  if (tracks.empty() || !LayOut(tracks, bytes, lost)) return OpenedDisk::Damaged(kFormat);
  return OpenedDisk::Of(std::make_unique<MemorySource>(std::move(bytes), std::move(lost)));
}

}  // namespace host
