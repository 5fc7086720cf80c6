// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/terminfo_database.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr const char* kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
constexpr const char* kEmptyListFolder = "/usr/share/terminfo";
// No terminal's name is longer; the C library's reader allows as much.
constexpr size_t kLongestName = 512;

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool UsableName(std::string_view term) {
  return !term.empty() && term.size() <= kLongestName && term != "." && term != ".." &&
         term.find('/') == std::string_view::npos && term.find('\0') == std::string_view::npos;
}

// The two places of term's file in folder.
std::vector<std::string> PlacesIn(const std::string& folder, std::string_view term) {
  constexpr char kHex[] = "0123456789abcdef";
  auto first = static_cast<unsigned char>(term[0]);
  std::string name(term);
  return {folder + "/" + static_cast<char>(first) + "/" + name,
          folder + "/" + kHex[first >> 4] + kHex[first & 15] + "/" + name};
}

// The whole file, if it is a regular file of at most most bytes. Opened
// without waiting, so that a FIFO put in its place cannot stall the start.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t most) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
      static_cast<size_t>(status.st_size) <= most) {
    bytes.emplace();
    char buffer[4096];
    while (bytes) {
      ssize_t count = read(fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) bytes.reset();
      if (count <= 0) break;
      bytes->append(buffer, static_cast<size_t>(count));
      // The file grew after the size was taken: it is no entry.
      if (bytes->size() > most) bytes.reset();
    }
  }
  close(fd);
  return bytes;
}

void AddList(std::vector<std::string>& folders, std::string_view list) {
  while (true) {
    size_t colon = list.find(':');
    std::string_view folder = list.substr(0, colon);
    folders.emplace_back(folder.empty() ? kEmptyListFolder : folder);
    if (colon == std::string_view::npos) return;
    list.remove_prefix(colon + 1);
  }
}

}  // namespace

std::vector<std::string> TerminfoFolders(const EnvironmentLookup& variable) {
  std::vector<std::string> folders;
  if (const char* own = variable("TERMINFO"); Set(own)) folders.emplace_back(own);
  if (const char* home = variable("HOME"); Set(home)) folders.push_back(std::string(home) + "/.terminfo");
  if (const char* list = variable("TERMINFO_DIRS"); Set(list)) AddList(folders, list);
  for (const char* folder : kSystemFolders) folders.emplace_back(folder);
  return folders;
}

std::optional<TerminfoEntry> FindTerminfo(std::string_view term, const EnvironmentLookup& variable) {
  if (!UsableName(term)) return std::nullopt;
  for (const std::string& folder : TerminfoFolders(variable)) {
    for (const std::string& place : PlacesIn(folder, term)) {
      std::optional<std::string> bytes = ReadSmallFile(place, kTerminfoMostBytes);
      if (!bytes) continue;
      if (std::optional<TerminfoEntry> entry = ParseTerminfo(*bytes)) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace host
