// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// How the Windows program opens a file a drive needs, the sibling of
// host/volumes/image_open.cpp: read-only and shared with every other
// reader and writer, and only a disk file goes on (a folder, a pipe or a
// device named by a hostile image is refused before a byte is read). The
// handle becomes a C runtime descriptor, read as bytes, for the readers
// that read descriptors.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "host/volumes/image_open.h"
#include "windows/system/wide_text.h"

namespace host {
namespace {

// Windows' reasons as the errno values the shared rooms tell faults by.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
      return ENXIO;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    default:
      return EIO;
  }
}

const char* KindOf(HANDLE file) {
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      return nullptr;
    case FILE_TYPE_PIPE:
      return "a pipe";
    case FILE_TYPE_CHAR:
      return "a character device";
    default:
      return "no file";
  }
}

}  // namespace

ImageDescriptor OpenImageDescriptor(const std::string& path) {
  ImageDescriptor opened;
  const std::wstring wide = windows::WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    opened.kind = "a folder";
    return opened;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    opened.error = ErrnoOf(GetLastError());
    return opened;
  }
  LARGE_INTEGER size{};
  opened.kind = KindOf(file);
  if (opened.kind == nullptr && !GetFileSizeEx(file, &size)) opened.error = ErrnoOf(GetLastError());
  int fd = -1;
  if (opened.kind == nullptr && opened.error == 0) {
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  }
  if (fd < 0) {
    CloseHandle(file);
    if (opened.kind == nullptr && opened.error == 0) opened.error = EIO;
    return opened;
  }
  opened.fd = fd;
  opened.size = static_cast<uint64_t>(size.QuadPart);
  return opened;
}

DriveProblem OpenProblem(const ImageDescriptor& opened) {
  if (opened.kind) return {DriveProblemKind::kNotAnImage, opened.kind, {}};
  return DriveProblem::FromErrno(opened.error);
}

std::string OpenProblem(const std::string& path, const ImageDescriptor& opened) {
  return path + ": " + DriveProblemText(OpenProblem(opened));
}

}  // namespace host
