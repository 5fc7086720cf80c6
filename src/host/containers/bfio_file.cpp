// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/bfio_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <vector>


namespace host {
namespace {

// The block read at once for the small reads.
constexpr size_t kBlockBytes = size_t{256} << 10;
// The largest cluster a library reads in one piece, qcow2's 2 MiB.
constexpr uint64_t kSlack = uint64_t{2} << 20;

struct FileState {
  int fd = -1;
  uint64_t size = 0;  // the file's own
  PastTheEnd past = PastTheEnd::kShort;
  uint64_t offset = 0;
  bool open = true;
  Blank blank;
  std::vector<uint8_t> block;  // the file's bytes from block_start
  uint64_t block_start = 0;
};

FileState* State(intptr_t* handle) { return reinterpret_cast<FileState*>(handle); }

uint64_t ShownSize(const FileState& file) {
  if (file.past == PastTheEnd::kShort) return file.size;
  return (file.size + kSlack - 1) / kSlack * kSlack + kSlack;
}

bool ReadWhole(int fd, uint8_t* buffer, size_t length, uint64_t offset) {
  size_t done = 0;
  while (done < length) {
    ssize_t got = pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// length bytes of the file at offset, all inside it: from the block where
// they are in it, else read (a large read at once, a small one by filling
// the block it lies in).
bool ReadInside(FileState& file, uint8_t* buffer, size_t length, uint64_t offset) {
  if (length >= kBlockBytes) return ReadWhole(file.fd, buffer, length, offset);
  bool held = !file.block.empty() && offset >= file.block_start &&
              offset + length <= file.block_start + file.block.size();
  if (!held) {
    uint64_t start = offset / kBlockBytes * kBlockBytes;
    size_t bytes = static_cast<size_t>(std::min<uint64_t>(2 * kBlockBytes, file.size - start));
    file.block.resize(bytes);
    if (!ReadWhole(file.fd, file.block.data(), bytes, start)) {
      file.block.clear();
      return false;
    }
    file.block_start = start;
  }
  std::memcpy(buffer, file.block.data() + (offset - file.block_start), length);
  return true;
}

ssize_t ReadFile(intptr_t* handle, uint8_t* buffer, size_t length, libbfio_error_t**) {
  FileState& file = *State(handle);
  if (length == 0) return 0;
  if (file.fd < 0 || length > SSIZE_MAX) return -1;
  if (file.offset >= file.size) return file.past == PastTheEnd::kShort ? 0 : -1;
  size_t inside = static_cast<size_t>(std::min<uint64_t>(length, file.size - file.offset));
  if (!ReadInside(file, buffer, inside, file.offset)) return -1;
  uint64_t from = std::max(file.blank.from, file.offset);
  uint64_t to = std::min(file.blank.to, file.offset + inside);
  if (from < to) std::memset(buffer + (from - file.offset), 0, static_cast<size_t>(to - from));
  size_t given = inside;
  if (file.past == PastTheEnd::kZeros) {
    std::memset(buffer + inside, 0, length - inside);
    given = length;
  }
  file.offset += given;
  return static_cast<ssize_t>(given);
}

off64_t SeekFile(intptr_t* handle, off64_t offset, int whence, libbfio_error_t**) {
  FileState& file = *State(handle);
  int64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<int64_t>(file.offset)
                 : whence == SEEK_END ? static_cast<int64_t>(ShownSize(file))
                                      : -1;
  if (base < 0 || (offset < 0 && -offset > base) || (offset > 0 && offset > INT64_MAX - base)) return -1;
  file.offset = static_cast<uint64_t>(base + offset);
  return static_cast<off64_t>(file.offset);
}

int FreeFile(intptr_t** handle, libbfio_error_t**) {
  FileState* file = State(*handle);
  if (file->fd >= 0) close(file->fd);
  delete file;
  *handle = nullptr;
  return 1;
}

// A copy reads the same file through a descriptor of its own.
int CloneFile(intptr_t** destination, intptr_t* source, libbfio_error_t**) {
  const FileState& original = *State(source);
  auto* copy = new (std::nothrow) FileState;
  if (!copy) return -1;
  copy->fd = fcntl(original.fd, F_DUPFD_CLOEXEC, 0);
  copy->size = original.size;
  copy->past = original.past;
  copy->blank = original.blank;
  if (copy->fd < 0) {
    delete copy;
    return -1;
  }
  *destination = reinterpret_cast<intptr_t*>(copy);
  return 1;
}

// The file stays open from OpenBfioFile to its free: a library's close and
// open again never open a path.
int OpenFile(intptr_t* handle, int, libbfio_error_t**) {
  State(handle)->open = true;
  return State(handle)->fd >= 0 ? 1 : -1;
}

int CloseFile(intptr_t* handle, libbfio_error_t**) {
  State(handle)->open = false;
  return 0;
}

int FileExists(intptr_t* handle, libbfio_error_t**) { return State(handle)->fd >= 0 ? 1 : 0; }

int FileIsOpen(intptr_t* handle, libbfio_error_t**) { return State(handle)->open ? 1 : 0; }

int FileSize(intptr_t* handle, size64_t* size, libbfio_error_t**) {
  *size = ShownSize(*State(handle));
  return 1;
}

void Discard(libbfio_error_t*& error) {
  if (error) libbfio_error_free(&error);
}

}  // namespace

BfioFile OpenBfioFile(const std::string& path, PastTheEnd past) {
  ImageDescriptor opened = OpenImageDescriptor(path);
  if (opened.fd < 0) {
    BfioFile result;
    result.problem = OpenProblem(opened);
    return result;
  }
  return WrapBfioFile(path, opened, past);
}

BfioFile WrapBfioFile(const std::string&, const ImageDescriptor& opened, PastTheEnd past, Blank blank) {
  BfioFile result;
  auto* file = new (std::nothrow) FileState;
  if (!file) {
    close(opened.fd);
    result.problem = DriveProblem::FromErrno(ENOMEM);
    return result;
  }
  file->fd = opened.fd;
  file->size = opened.size;
  file->past = past;
  file->blank = blank;
  libbfio_error_t* error = nullptr;
  if (libbfio_handle_initialize(&result.handle, reinterpret_cast<intptr_t*>(file), FreeFile, CloneFile, OpenFile,
                                CloseFile, ReadFile, nullptr, SeekFile, FileExists, FileIsOpen, FileSize,
                                LIBBFIO_FLAG_IO_HANDLE_MANAGED | LIBBFIO_FLAG_IO_HANDLE_CLONE_BY_FUNCTION,
                                &error) != 1) {
    Discard(error);
    close(file->fd);
    delete file;
    result.handle = nullptr;
    result.problem = DriveProblem::FromErrno(ENOMEM);
  }
  return result;
}

void FreeBfioHandle(libbfio_handle_t*& handle) {
  if (!handle) return;
  libbfio_error_t* error = nullptr;
  libbfio_handle_free(&handle, &error);
  Discard(error);
}

}  // namespace host
