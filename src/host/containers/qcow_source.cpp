// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// QEMU's qcow and qcow2 disks through libqcow, opened read-only; compressed
// clusters are the library's to unpack. An overlay's backing file is found
// as QEMU finds it: its recorded name, taken from the overlay's folder when
// relative.
//
// Each file reaches libqcow through a libbfio handle of this file's own
// that shows the file followed by zeros: a read that begins inside the file
// is always whole, the part past its end zeros (as QEMU reads a file cut
// short), and a read that begins at or past the end fails, which the reader
// turns into the damaged-image fault. libqcow sizes a cluster's buffer by the
// bytes the file gave it and then copies a whole cluster out of it, so a
// cluster that ran past the end of a hostile image made it read out of
// bounds; walking the tables ourselves before each read would guard only the
// reads we thought of, where the handle guards every read libqcow makes, of
// every file in the chain, tables and compressed clusters included. This
// libbfio does not cut reads at the size the handle reports, but the handle
// reports the size rounded up to 2 MiB and 2 MiB more, past the largest
// cluster, so that one that did would still never hand libqcow a short
// cluster.
#include <fcntl.h>
#include <libbfio.h>
// Debian's libqcow declares its call that opens a libbfio handle only where
// this is defined.
#define HAVE_LIBBFIO 1
#include <libqcow.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/reader_modules.h"

namespace host {
namespace {

constexpr char kFormat[] = "qcow";
// A chain of overlays longer than this loops.
constexpr int kMostBackingFiles = 16;

// libqcow's errors and libbfio's are one type; libbfio's are freed by libbfio.
void Discard(libqcow_error_t*& error) {
  if (error) libqcow_error_free(&error);
}

void DiscardBfio(libbfio_error_t*& error) {
  if (error) libbfio_error_free(&error);
}

// The largest cluster libqcow reads in one piece, qcow2's 2 MiB.
constexpr uint64_t kSlack = uint64_t{2} << 20;

// One file as libqcow sees it: its bytes, then zeros.
struct PaddedFile {
  std::string path;
  int fd = -1;
  uint64_t size = 0;  // the file's own
  uint64_t offset = 0;
};

PaddedFile* Padded(intptr_t* handle) { return reinterpret_cast<PaddedFile*>(handle); }

int FreePadded(intptr_t** handle, libbfio_error_t**) {
  PaddedFile* padded = Padded(*handle);
  if (padded->fd >= 0) close(padded->fd);
  delete padded;
  *handle = nullptr;
  return 1;
}

int ClonePadded(intptr_t** destination, intptr_t* source, libbfio_error_t**) {
  auto* copy = new (std::nothrow) PaddedFile{Padded(source)->path};
  if (!copy) return -1;
  *destination = reinterpret_cast<intptr_t*>(copy);
  return 1;
}

int OpenPadded(intptr_t* handle, int, libbfio_error_t**) {
  PaddedFile* padded = Padded(handle);
  if (padded->fd >= 0) return 1;
  int fd = open(padded->path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat facts;
  if (fd < 0 || fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    if (fd >= 0) close(fd);
    return -1;
  }
  padded->fd = fd;
  padded->size = static_cast<uint64_t>(facts.st_size);
  padded->offset = 0;
  return 1;
}

int ClosePadded(intptr_t* handle, libbfio_error_t**) {
  PaddedFile* padded = Padded(handle);
  if (padded->fd >= 0) close(padded->fd);
  padded->fd = -1;
  return 0;
}

// Whole or failed: never fewer bytes than asked.
ssize_t ReadPadded(intptr_t* handle, uint8_t* buffer, size_t length, libbfio_error_t**) {
  PaddedFile* padded = Padded(handle);
  if (length == 0) return 0;
  if (padded->fd < 0 || padded->offset >= padded->size || length > SSIZE_MAX) return -1;
  size_t inside = static_cast<size_t>(std::min<uint64_t>(length, padded->size - padded->offset));
  size_t done = 0;
  while (done < inside) {
    ssize_t got = pread(padded->fd, buffer + done, inside - done, static_cast<off_t>(padded->offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return -1;
    done += static_cast<size_t>(got);
  }
  std::memset(buffer + inside, 0, length - inside);
  padded->offset += length;
  return static_cast<ssize_t>(length);
}

uint64_t ShownSize(const PaddedFile& padded) { return (padded.size + kSlack - 1) / kSlack * kSlack + kSlack; }

off64_t SeekPadded(intptr_t* handle, off64_t offset, int whence, libbfio_error_t**) {
  PaddedFile* padded = Padded(handle);
  int64_t base = whence == SEEK_SET ? 0
                 : whence == SEEK_CUR ? static_cast<int64_t>(padded->offset)
                 : whence == SEEK_END ? static_cast<int64_t>(ShownSize(*padded))
                                      : -1;
  if (base < 0 || (offset < 0 && -offset > base) || (offset > 0 && offset > INT64_MAX - base)) return -1;
  padded->offset = static_cast<uint64_t>(base + offset);
  return static_cast<off64_t>(padded->offset);
}

int PaddedExists(intptr_t* handle, libbfio_error_t**) {
  return access(Padded(handle)->path.c_str(), R_OK) == 0 ? 1 : 0;
}

int PaddedIsOpen(intptr_t* handle, libbfio_error_t**) { return Padded(handle)->fd >= 0 ? 1 : 0; }

int PaddedSize(intptr_t* handle, size64_t* size, libbfio_error_t**) {
  PaddedFile* padded = Padded(handle);
  if (padded->fd < 0) return -1;
  *size = ShownSize(*padded);
  return 1;
}

libbfio_handle_t* PaddedHandle(const std::string& path) {
  auto* padded = new (std::nothrow) PaddedFile{path};
  if (!padded) return nullptr;
  libbfio_handle_t* handle = nullptr;
  libbfio_error_t* error = nullptr;
  if (libbfio_handle_initialize(&handle, reinterpret_cast<intptr_t*>(padded), FreePadded, ClonePadded, OpenPadded,
                                ClosePadded, ReadPadded, nullptr, SeekPadded, PaddedExists, PaddedIsOpen,
                                PaddedSize, LIBBFIO_FLAG_IO_HANDLE_MANAGED | LIBBFIO_FLAG_IO_HANDLE_CLONE_BY_FUNCTION,
                                &error) != 1) {
    DiscardBfio(error);
    delete padded;
    return nullptr;
  }
  return handle;
}

void FreeHandle(libbfio_handle_t*& handle) {
  libbfio_error_t* error = nullptr;
  libbfio_handle_free(&handle, &error);
  DiscardBfio(error);
}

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
  if (opened.handle) FreeHandle(opened.handle);
}

bool OpenFile(const std::string& path, QcowFile& opened) {
  opened.handle = PaddedHandle(path);
  if (!opened.handle) return false;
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

// The backing file's name as the overlay records it; false for none.
bool BackingOf(libqcow_file_t* file, std::string& backing) {
  libqcow_error_t* error = nullptr;
  size_t bytes = 0;
  if (libqcow_file_get_utf8_backing_filename_size(file, &bytes, &error) != 1 || bytes <= 1) {
    Discard(error);
    return false;
  }
  std::vector<uint8_t> name(bytes);
  if (libqcow_file_get_utf8_backing_filename(file, name.data(), name.size(), &error) != 1) {
    Discard(error);
    return false;
  }
  backing.assign(reinterpret_cast<const char*>(name.data()));
  return !backing.empty();
}

std::string Beside(const std::string& overlay, const std::string& backing) {
  if (backing.front() == '/') return backing;
  size_t slash = overlay.find_last_of('/');
  return slash == std::string::npos ? backing : overlay.substr(0, slash + 1) + backing;
}

class QcowSource final : public ByteSource {
 public:
  // The overlay first: each file closes before the one it stands on.
  ~QcowSource() override {
    for (QcowFile& opened : files_) CloseFile(opened);
  }

  // Opens the disk and each backing file it has; false when one cannot be had.
  bool Load(const std::string& path) {
    std::string next = path;
    for (int depth = 0; depth <= kMostBackingFiles; ++depth) {
      QcowFile opened;
      bool ok = OpenFile(next, opened);
      files_.push_back(opened);
      if (!ok) return false;
      libqcow_file_t* file = opened.file;
      if (files_.size() > 1) {
        libqcow_error_t* error = nullptr;
        bool linked = libqcow_file_set_parent_file(files_[files_.size() - 2].file, file, &error) == 1;
        Discard(error);
        if (!linked) return false;
      }
      std::string backing;
      if (!BackingOf(file, backing)) return MediaSize();
      next = Beside(next, backing);
    }
    return false;
  }

  Status Open() override { return {}; }
  uint64_t size() const override { return size_; }
  Status Read(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    libqcow_error_t* error = nullptr;
    ssize_t got = libqcow_file_read_buffer_at_offset(files_.front().file, buffer, length,
                                                     static_cast<off64_t>(offset), &error);
    Discard(error);
    if (got < 0 || static_cast<size_t>(got) != length) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    return {};
  }

 private:
  bool MediaSize() {
    libqcow_error_t* error = nullptr;
    size64_t size = 0;
    bool sized = libqcow_file_get_media_size(files_.front().file, &size, &error) == 1;
    Discard(error);
    size_ = size;
    return sized;
  }

  std::vector<QcowFile> files_;
  uint64_t size_ = 0;
};

}  // namespace

OpenedDisk OpenQcow(const std::string& path) {
  auto source = std::make_unique<QcowSource>();
  if (!source->Load(path)) return OpenedDisk::Damaged(kFormat);
  return OpenedDisk::Of(std::move(source));
}

}  // namespace host

void volquill_open_qcow(const std::string& path, host::OpenedDisk& opened) { opened = host::OpenQcow(path); }
