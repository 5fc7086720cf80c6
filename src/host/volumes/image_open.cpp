// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/image_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

// What a file that is no image is, as the user is told.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

// The noting of this thread's opened files, where it is on.
thread_local std::vector<FileFacts>* noted_files = nullptr;

FileFacts FactsFrom(const std::string& path, const struct stat& st) {
  return {path,
          true,
          static_cast<uint64_t>(st.st_dev),
          static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec),
          static_cast<int64_t>(st.st_ctim.tv_sec),
          static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

ImageDescriptor Failed(int fd, int error) {
  if (fd >= 0) close(fd);
  ImageDescriptor opened;
  opened.error = error;
  return opened;
}

}  // namespace

ImageDescriptor OpenImageDescriptor(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Failed(-1, errno);
  struct stat facts {};
  if (fstat(fd, &facts) != 0) return Failed(fd, errno);
  if (!S_ISREG(facts.st_mode) && !S_ISBLK(facts.st_mode)) {
    ImageDescriptor opened = Failed(fd, 0);
    opened.kind = KindOf(facts.st_mode);
    return opened;
  }
  if (noted_files) noted_files->push_back(FactsFrom(path, facts));
  // Now that it is known to be an image, its reads may wait for it.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return Failed(fd, errno);
  // A block device's size is where its end is.
  off_t end = S_ISBLK(facts.st_mode) ? lseek(fd, 0, SEEK_END) : facts.st_size;
  if (end < 0) return Failed(fd, errno);
  ImageDescriptor opened;
  opened.fd = fd;
  opened.size = static_cast<uint64_t>(end);
  return opened;
}

FileFacts FactsOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return FactsFrom(path, st);
  FileFacts none;
  none.path = path;
  return none;
}

void NoteOpenedFiles(std::vector<FileFacts>* notes) { noted_files = notes; }

DriveProblem OpenProblem(const ImageDescriptor& opened) {
  if (opened.kind) return {DriveProblemKind::kNotAnImage, opened.kind, {}};
  return DriveProblem::FromErrno(opened.error);
}

std::string OpenProblem(const std::string& path, const ImageDescriptor& opened) {
  return path + ": " + DriveProblemText(OpenProblem(opened));
}

}  // namespace host
