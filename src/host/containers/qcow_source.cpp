// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// QEMU's qcow and qcow2 disks through libqcow, opened read-only; compressed
// clusters are the library's to unpack. An overlay's backing file is found
// as QEMU finds it: its recorded name, taken from the overlay's folder when
// relative, and read in the format the overlay records for it (raw or
// qcow2), or, where it records none, in the format its signature shows.
//
// Each header is read here before libqcow sees the file, so that what the
// library would read wrongly is refused by name before any data is read:
// an incompatible feature (an external data file, extended L2 entries, a
// bit this program does not know), a compression other than zlib, an
// encrypted image, a version after 3.
//
// Each file reaches libqcow through a handle of the program's own
// (bfio_file.h) that shows the file followed by zeros: a read that
// begins inside the file is always whole, the part past its end zeros (as
// QEMU reads a file cut short), and a read that begins at or past the end
// fails, which the reader turns into the damaged-image fault. libqcow sizes
// a cluster's buffer by the bytes the file gave it and then copies a whole
// cluster out of it, so a cluster that ran past the end of a hostile image
// made it read out of bounds; the handle guards every read libqcow makes,
// of every file in the chain, tables and compressed clusters included.
//
// A raw backing file is no qcow file libqcow could stand an overlay on, so
// the overlays are read through libqcow with no base under them, and the
// clusters that none of them holds (their table entries are zero) are read
// from the raw file here, zeros past its end.
#include <fcntl.h>
#include <libbfio.h>
// Debian's libqcow declares its call that opens a libbfio handle only where
// this is defined.
#define HAVE_LIBBFIO 1
#include <libqcow.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/bfio_file.h"
#include "host/containers/reader_modules.h"
#include "host/volumes/image_open.h"

namespace host {
namespace {

constexpr char kFormat[] = "qcow";
// A chain of overlays longer than this loops.
constexpr int kMostBackingFiles = 16;
// QEMU's own bounds: a header in the first 2 MiB cluster at most, an L1
// table of at most 32 MiB.
constexpr uint64_t kMostHeaderBytes = uint64_t{2} << 20;
constexpr uint64_t kMostL1Entries = (uint64_t{32} << 20) / 8;

void Discard(libqcow_error_t*& error) {
  if (error) libqcow_error_free(&error);
}

uint32_t Be32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

uint64_t Be64(const uint8_t* bytes) { return uint64_t{Be32(bytes)} << 32 | Be32(bytes + 4); }

bool ReadAt(int fd, uint64_t offset, uint8_t* buffer, size_t length) {
  size_t done = 0;
  while (done < length) {
    ssize_t got = pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// What this reader needs of a qcow header, and what it must refuse.
struct QcowHeader {
  uint32_t version = 0;
  std::string backing;         // the backing file's name as recorded; empty for none
  std::string backing_format;  // as recorded ("raw", "qcow2"); empty for none
  uint32_t cluster_bits = 0;
  uint32_t l2_bits = 0;
  uint64_t l1_offset = 0;
  uint64_t l1_entries = 0;
  std::string refusal;  // a feature this program does not read: "qcow2 image uses zstd compression"
};

// The incompatible features of qcow2 version 3 that libqcow does not read.
struct Feature {
  int bit;
  const char* refusal;
};
constexpr Feature kFeaturesNotRead[] = {
    {2, "qcow2 image keeps its data in an external data file"},
    {4, "qcow2 image uses extended L2 entries (subclusters)"},
};
// Bits that change nothing for a reader: dirty refcounts, a corrupt mark (QEMU
// still opens such an image to read it), the compression type (checked on
// its own).
constexpr uint64_t kFeaturesRead = 1u << 0 | 1u << 1 | 1u << 3;

// The header's backing file offset and size, hidden from libqcow where the
// backing file is raw.
constexpr Blank kBackingFields{8, 20};

constexpr uint32_t kBackingFormatExtension = 0xE2792ACA;
constexpr uint32_t kFeatureNameExtension = 0x6803F857;

const char* CompressionName(uint8_t type) { return type == 1 ? "zstd" : nullptr; }

// The name the image's own feature table gives the incompatible bit, if any.
std::string FeatureName(const uint8_t* table, size_t bytes, int bit) {
  for (size_t at = 0; at + 48 <= bytes; at += 48) {
    if (table[at] != 0 || table[at + 1] != bit) continue;
    const char* name = reinterpret_cast<const char*>(table + at + 2);
    return std::string(name, strnlen(name, 46));
  }
  return {};
}

// The header extensions of version 2 and 3 (from offset at): the backing
// format, and the names of the features. False when they run out of bounds.
bool ReadExtensions(const std::vector<uint8_t>& head, size_t at, QcowHeader& header, uint64_t unknown_bits) {
  while (at + 8 <= head.size()) {
    uint32_t type = Be32(&head[at]);
    uint32_t length = Be32(&head[at + 4]);
    at += 8;
    if (type == 0) break;
    if (length > head.size() - at) return false;
    if (type == kBackingFormatExtension) {
      header.backing_format.assign(reinterpret_cast<const char*>(&head[at]), strnlen(reinterpret_cast<const char*>(&head[at]), length));
    }
    if (type == kFeatureNameExtension && unknown_bits != 0 && header.refusal.empty()) {
      for (int bit = 0; bit < 64; ++bit) {
        if (!(unknown_bits >> bit & 1)) continue;
        std::string name = FeatureName(&head[at], length, bit);
        if (!name.empty()) {
          header.refusal = "qcow2 image uses the incompatible feature \"" + name + "\"";
        }
        break;
      }
    }
    at += (length + 7) / 8 * 8;
  }
  return true;
}

// Reads and checks the header; false for one that is damaged.
bool ReadHeader(int fd, uint64_t file_size, QcowHeader& header) {
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(file_size, 4096)));
  if (head.size() < 48 || !ReadAt(fd, 0, head.data(), head.size())) return false;
  header.version = Be32(&head[4]);
  uint64_t backing_offset = Be64(&head[8]);
  uint32_t backing_bytes = Be32(&head[16]);
  uint32_t crypt = 0;
  size_t extensions = 0;
  uint64_t unknown_bits = 0;
  if (header.version == 1) {
    header.cluster_bits = head[32];
    header.l2_bits = head[33];
    crypt = Be32(&head[36]);
    header.l1_offset = Be64(&head[40]);
    if (header.cluster_bits < 9 || header.cluster_bits > 16 || header.l2_bits < 6 || header.l2_bits > 16) {
      return false;
    }
    uint64_t size = Be64(&head[24]);
    uint32_t shift = header.cluster_bits + header.l2_bits;
    header.l1_entries = (size + (uint64_t{1} << shift) - 1) >> shift;
  } else if (header.version == 2 || header.version == 3) {
    header.cluster_bits = Be32(&head[20]);
    if (header.cluster_bits < 9 || header.cluster_bits > 21) return false;
    header.l2_bits = header.cluster_bits - 3;
    crypt = Be32(&head[32]);
    header.l1_entries = Be32(&head[36]);
    header.l1_offset = Be64(&head[40]);
    extensions = 72;
    if (header.version == 3) {
      if (head.size() < 104) return false;
      uint64_t incompatible = Be64(&head[72]);
      uint32_t header_bytes = Be32(&head[100]);
      if (header_bytes < 104) return false;
      extensions = header_bytes;
      uint8_t compression = header_bytes > 104 && head.size() > 104 ? head[104] : 0;
      if ((incompatible >> 3 & 1) && compression != 0) {
        const char* name = CompressionName(compression);
        header.refusal = std::string("qcow2 image uses ") +
                         (name ? std::string(name) : "compression type " + std::to_string(compression)) +
                         " compression";
      }
      for (const Feature& feature : kFeaturesNotRead) {
        if (header.refusal.empty() && (incompatible >> feature.bit & 1)) header.refusal = feature.refusal;
      }
      unknown_bits = incompatible & ~kFeaturesRead;
      for (const Feature& feature : kFeaturesNotRead) unknown_bits &= ~(uint64_t{1} << feature.bit);
    }
    // The extensions lie in the first cluster.
    uint64_t cluster = std::min<uint64_t>(uint64_t{1} << header.cluster_bits, kMostHeaderBytes);
    head.resize(static_cast<size_t>(std::min<uint64_t>(file_size, cluster)));
    if (head.size() < extensions || !ReadAt(fd, 0, head.data(), head.size())) return false;
    if (!ReadExtensions(head, extensions, header, unknown_bits)) return false;
    if (header.refusal.empty() && unknown_bits != 0) {
      int bit = __builtin_ctzll(unknown_bits);
      header.refusal = "qcow2 image uses incompatible feature bit " + std::to_string(bit);
    }
  } else {
    header.refusal = "qcow image of version " + std::to_string(header.version);
    return true;
  }
  if (crypt != 0 && header.refusal.empty()) header.refusal = "qcow image is encrypted";
  if (header.l1_entries > kMostL1Entries) return false;
  if (backing_offset != 0 && backing_bytes != 0) {
    if (backing_bytes > 1023 || backing_offset > file_size || backing_bytes > file_size - backing_offset) return false;
    header.backing.resize(backing_bytes);
    if (!ReadAt(fd, backing_offset, reinterpret_cast<uint8_t*>(header.backing.data()), backing_bytes)) return false;
    if (header.backing.find('\0') != std::string::npos) return false;
  }
  return true;
}

std::string Beside(const std::string& overlay, const std::string& backing) {
  if (backing.front() == '/') return backing;
  size_t slash = overlay.find_last_of('/');
  return slash == std::string::npos ? backing : overlay.substr(0, slash + 1) + backing;
}

// Which of a qcow file's clusters it holds, from its tables, read here for
// the overlays over a raw backing file: an entry of zero is a cluster the
// file leaves to what lies under it.
class ClusterMap {
 public:
  ClusterMap(int fd, const QcowHeader& header) : fd_(fd), header_(header) {}
  ClusterMap(ClusterMap&& other) noexcept : fd_(other.fd_), header_(other.header_), l1_(std::move(other.l1_)) {
    other.fd_ = -1;
  }
  ClusterMap(const ClusterMap&) = delete;
  ClusterMap& operator=(const ClusterMap&) = delete;
  ~ClusterMap() {
    if (fd_ >= 0) close(fd_);
  }

  uint32_t cluster_bits() const { return header_.cluster_bits; }

  // Whether the guest's cluster that holds offset is in this file; false
  // with ok false when its tables cannot be read.
  bool Holds(uint64_t offset, bool& ok) {
    uint64_t cluster = offset >> header_.cluster_bits;
    uint64_t l1_index = cluster >> header_.l2_bits;
    uint64_t l2_index = cluster & ((uint64_t{1} << header_.l2_bits) - 1);
    if (l1_index >= header_.l1_entries) return false;
    if (l1_.empty()) {
      l1_.resize(static_cast<size_t>(header_.l1_entries) * 8);
      if (!ReadAt(fd_, header_.l1_offset, l1_.data(), l1_.size())) {
        ok = false;
        return false;
      }
    }
    uint64_t l2 = Be64(&l1_[static_cast<size_t>(l1_index) * 8]);
    l2 &= header_.version == 1 ? ~uint64_t{0} : 0x00FFFFFFFFFFFE00u;
    if (l2 == 0) return false;
    uint8_t entry[8];
    if (!ReadAt(fd_, l2 + l2_index * 8, entry, sizeof entry)) {
      ok = false;
      return false;
    }
    return Be64(entry) != 0;
  }

 private:
  int fd_;
  QcowHeader header_;
  std::vector<uint8_t> l1_;
};

// A file libqcow reads and the handle it reads it through, which must
// outlive it.
struct QcowFile {
  libqcow_file_t* file = nullptr;
  libbfio_handle_t* handle = nullptr;
};

void CloseFile(QcowFile& opened) {
  libqcow_error_t* error = nullptr;
  if (opened.file) {
    libqcow_file_close(opened.file, &error);
    Discard(error);
    libqcow_file_free(&opened.file, &error);
    Discard(error);
  }
  FreeBfioHandle(opened.handle);
}

bool OpenFile(libbfio_handle_t* handle, QcowFile& opened) {
  opened.handle = handle;
  libqcow_error_t* error = nullptr;
  if (libqcow_file_initialize(&opened.file, &error) != 1) {
    Discard(error);
    opened.file = nullptr;
    return false;
  }
  if (libqcow_file_open_file_io_handle(opened.file, opened.handle, LIBQCOW_OPEN_READ, &error) != 1) {
    Discard(error);
    libqcow_file_free(&opened.file, &error);
    Discard(error);
    opened.file = nullptr;
    return false;
  }
  return true;
}

class QcowSource final : public ByteSource {
 public:
  // The overlay first: each file closes before the one it stands on.
  ~QcowSource() override {
    for (QcowFile& opened : files_) CloseFile(opened);
    if (raw_fd_ >= 0) close(raw_fd_);
  }

  // Opens the disk and each backing file it has; why not when one cannot
  // be had (empty for the damaged-image one).
  bool Load(const std::string& path, DriveProblem& problem) {
    std::string name = path;
    ImageDescriptor image = OpenImageDescriptor(name);
    if (image.fd < 0) {
      problem = OpenProblem(image);
      return false;
    }
    for (int depth = 0; depth <= kMostBackingFiles; ++depth) {
      std::string what = depth == 0 ? std::string() : "its backing file " + name;
      QcowHeader header;
      bool sound = Signature(image.fd) && ReadHeader(image.fd, image.size, header);
      if (!sound || !header.refusal.empty()) {
        close(image.fd);
        if (sound) problem = {DriveProblemKind::kFeatureNotRead, header.refusal, what};
        return false;
      }
      // What lies under it, opened before libqcow sees it: a raw file is
      // hidden from libqcow (the header's backing fields read as zeros).
      std::string below_name;
      ImageDescriptor below;
      bool raw_below = false;
      if (!header.backing.empty()) {
        below_name = Beside(name, header.backing);
        below = OpenImageDescriptor(below_name);
        if (below.fd < 0) {
          close(image.fd);
          problem = OpenProblem(below);
          problem.subject = "its backing file " + below_name;
          return false;
        }
        std::string format = header.backing_format;
        if (format.empty()) format = Signature(below.fd) ? "qcow2" : "raw";
        if (format != "raw" && format != "qcow2" && format != "qcow") {
          close(image.fd);
          close(below.fd);
          problem = {DriveProblemKind::kFeatureNotRead, "a qcow overlay over a backing file recorded as " + format,
                     "its backing file " + below_name};
          return false;
        }
        raw_below = format == "raw";
      }
      int tables = fcntl(image.fd, F_DUPFD_CLOEXEC, 0);
      if (tables < 0) {
        problem = DriveProblem::FromErrno(errno);
        problem.subject = what;
        close(image.fd);
        if (below.fd >= 0) close(below.fd);
        return false;
      }
      maps_.emplace_back(tables, header);
      BfioFile bfio = WrapBfioFile(name, image, PastTheEnd::kZeros, raw_below ? kBackingFields : Blank{});
      QcowFile opened;
      bool ok = bfio.handle && OpenFile(bfio.handle, opened);
      if (bfio.handle) files_.push_back(opened);
      if (ok && files_.size() > 1) {
        libqcow_error_t* error = nullptr;
        ok = libqcow_file_set_parent_file(files_[files_.size() - 2].file, opened.file, &error) == 1;
        Discard(error);
      }
      if (!ok) {
        if (!bfio.handle) {
          problem = bfio.problem;
          problem.subject = what;
        }
        if (below.fd >= 0) close(below.fd);
        return false;
      }
      if (raw_below) {
        raw_fd_ = below.fd;
        raw_size_ = below.size;
        return MediaSize();
      }
      if (header.backing.empty()) return MediaSize();
      name = below_name;
      image = below;
    }
    close(image.fd);
    return false;
  }

  Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    auto* bytes = static_cast<uint8_t*>(buffer);
    if (raw_fd_ < 0) return ReadOverlays(offset, bytes, length);
    // Piece by piece of the smallest cluster: each from the overlays that
    // hold it, or from the raw file under them.
    uint32_t bits = 21;
    for (const ClusterMap& map : maps_) bits = std::min(bits, map.cluster_bits());
    uint64_t piece = uint64_t{1} << bits;
    size_t done = 0;
    while (done < length) {
      uint64_t at = offset + done;
      size_t count = static_cast<size_t>(std::min<uint64_t>(length - done, piece - at % piece));
      bool ok = true;
      bool held = false;
      for (ClusterMap& map : maps_) held = held || map.Holds(at, ok);
      if (!ok) return Status::Fault(pc::CriticalCode::kUnknownMedia);
      Status status = held ? ReadOverlays(at, bytes + done, count) : ReadRaw(at, bytes + done, count);
      if (!status.ok()) return status;
      done += count;
    }
    return {};
  }

 private:
  static bool Signature(int fd) {
    uint8_t magic[4];
    return ReadAt(fd, 0, magic, sizeof magic) && std::memcmp(magic, "QFI\xFB", 4) == 0;
  }

  Status ReadOverlays(uint64_t offset, uint8_t* buffer, size_t length) {
    libqcow_error_t* error = nullptr;
    ssize_t got = libqcow_file_read_buffer_at_offset(files_.front().file, buffer, length,
                                                     static_cast<off64_t>(offset), &error);
    Discard(error);
    if (got < 0 || static_cast<size_t>(got) != length) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    return {};
  }

  // The raw backing file's bytes, zeros past its end.
  Status ReadRaw(uint64_t offset, uint8_t* buffer, size_t length) {
    size_t inside = offset >= raw_size_ ? 0 : static_cast<size_t>(std::min<uint64_t>(length, raw_size_ - offset));
    if (inside > 0 && !ReadAt(raw_fd_, offset, buffer, inside)) return Status::Fault(pc::CriticalCode::kGeneralFailure);
    std::memset(buffer + inside, 0, length - inside);
    return {};
  }

  bool MediaSize() {
    if (files_.empty()) return false;
    libqcow_error_t* error = nullptr;
    size64_t size = 0;
    bool sized = libqcow_file_get_media_size(files_.front().file, &size, &error) == 1;
    Discard(error);
    size_ = size;
    return sized;
  }

  std::vector<QcowFile> files_;
  std::vector<ClusterMap> maps_;
  int raw_fd_ = -1;
  uint64_t raw_size_ = 0;
  uint64_t size_ = 0;
};

}  // namespace

OpenedDisk OpenQcow(const std::string& path) {
  auto source = std::make_unique<QcowSource>();
  DriveProblem problem;
  if (!source->Load(path, problem)) {
    if (problem.empty()) return OpenedDisk::Damaged(kFormat);
    return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, std::move(problem));
  }
  return OpenedDisk::Of(std::move(source));
}

}  // namespace host

void volquill_open_qcow(const std::string& path, host::OpenedDisk& opened) { opened = host::OpenQcow(path); }
