// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// host::ImageFile over a Windows file handle, the Windows sibling of
// host/volumes/image_file.cpp: the image opened read-only and shared with
// every other reader and writer (a mounted floppy image stays usable), its
// path in UTF-8 made wide, each read at its own offset (an OVERLAPPED
// offset, so reads on several threads do not share a file position). The
// handle is kept in the header's descriptor as a C runtime descriptor.
#include <windows.h>
#include <io.h>

#include <cerrno>

#include "host/volumes/image_file.h"
#include "windows/system/wide_text.h"

namespace host {
namespace {

// Windows' reasons in the kernel's terms: no such file or no medium is a
// drive that is not ready, a refusal a sharing violation.
pc::CriticalCode FaultOfWindowsError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NOT_READY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DEV_NOT_EXIST:
      return pc::CriticalCode::kNotReady;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return pc::CriticalCode::kSharingViolation;
    case ERROR_HANDLE_EOF:
      return pc::CriticalCode::kUnknownMedia;
    default:
      return pc::CriticalCode::kGeneralFailure;
  }
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

ImageFile::ImageFile(std::string path) : path_(std::move(path)) {}

ImageFile::~ImageFile() {
  if (fd_ >= 0) _close(fd_);
}

Status ImageFile::Open() {
  if (fd_ >= 0) return {};
  HANDLE file = CreateFileW(windows::WideFromUtf8(path_).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Status::Fault(FaultOfWindowsError(GetLastError()));
  LARGE_INTEGER end{};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !GetFileSizeEx(file, &end)) {
    DWORD error = GetLastError();
    CloseHandle(file);
    return Status::Fault(error ? FaultOfWindowsError(error) : pc::CriticalCode::kUnknownMedia);
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return Status::Fault(pc::CriticalCode::kGeneralFailure);
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(end.QuadPart);
  return {};
}

Status ImageFile::Read(uint64_t offset, void* buffer, size_t length) {
  Status status = Open();
  if (!status.ok()) return status;
  if (offset > size_ || length > size_ - offset) {
    return Status::Fault(pc::CriticalCode::kUnknownMedia);
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < length) {
    uint64_t at = offset + done;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    size_t left = length - done;
    DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD got = 0;
    if (!ReadFile(HandleOf(fd_), bytes + done, chunk, &got, &place)) {
      return Status::Fault(FaultOfWindowsError(GetLastError()));
    }
    if (got == 0) return Status::Fault(pc::CriticalCode::kUnknownMedia);
    done += got;
  }
  return {};
}

}  // namespace host
