// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/drives/windows_folder_volume.h"

#include <windows.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "host/charset/cp437.h"
#include "host/volumes/dos_attributes.h"
#include "host/volumes/dos_names.h"
#include "windows/system/wide_text.h"

namespace windows {
namespace {

using host::Status;

constexpr uint8_t kWindowsDosBits =
    host::kReadOnly | host::kHidden | host::kSystem | host::kDirectory | host::kArchive;
constexpr uint64_t kLargestDosSize = 0xFFFFFFFF;
// Past this a path is handed over in its long form (\\?\), which has no
// MAX_PATH limit.
constexpr size_t kShortPathLimit = MAX_PATH - 14;

// A wide path Windows takes whatever its length.
std::wstring WindowsPath(const std::string& utf8) {
  std::wstring wide = WideFromUtf8(utf8);
  if (wide.size() > kShortPathLimit && wide.rfind(L"\\\\", 0) != 0) wide = L"\\\\?\\" + wide;
  return wide;
}

// Windows' reasons as the kernel's: no medium, or a drive or share that is
// not there, is a drive that is not ready; a refusal a sharing violation.
pc::CriticalCode FaultOf(DWORD error) {
  switch (error) {
    case ERROR_NOT_READY:
    case ERROR_INVALID_DRIVE:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_UNRECOGNIZED_VOLUME:
      return pc::CriticalCode::kNotReady;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return pc::CriticalCode::kSharingViolation;
    default:
      return pc::CriticalCode::kGeneralFailure;
  }
}

struct Found {
  WIN32_FIND_DATAW data;
  std::string name;  // the long name, UTF-8
};

bool IsDot(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == 0) || (name[0] == L'.' && name[1] == L'.' && name[2] == 0);
}

// Windows' short name of an entry as DOS shows it, or empty where it has
// none that DOS can show: then the program makes its own.
std::string WindowsShortName(const WIN32_FIND_DATAW& data, const std::string& name) {
  std::string bytes;
  const wchar_t* text = data.cAlternateFileName[0] ? data.cAlternateFileName : data.cFileName;
  for (const wchar_t* c = text; *c; ++c) {
    int byte = *c < 128 ? host::UnicodeToCp437(*c) : -1;
    if (byte < 0) return {};
    bytes += static_cast<char>(host::DosUpperCase(static_cast<uint8_t>(byte)));
  }
  if (!data.cAlternateFileName[0] && !host::IsValidShortName(name)) return {};
  return host::IsValidShortName(bytes) ? bytes : std::string();
}

void PackTime(const FILETIME& written, host::DirEntry& entry) {
  FILETIME local{};
  WORD date = 0;
  WORD time = 0;
  if (FileTimeToLocalFileTime(&written, &local) && FileTimeToDosDateTime(&local, &date, &time)) {
    entry.date = date;
    entry.time = time;
  }
}

host::DirEntry EntryOf(const WIN32_FIND_DATAW& data) {
  host::DirEntry entry;
  entry.attributes = static_cast<uint8_t>(data.dwFileAttributes & kWindowsDosBits);
  PackTime(data.ftLastWriteTime, entry);
  if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.size = static_cast<uint32_t>(std::min(size, kLargestDosSize));
  }
  return entry;
}

// The short names of a directory's entries: Windows' own where every entry
// has one DOS can show, else the program's for all (so that its aliases
// never meet one of Windows'), given in the names' byte order.
std::vector<std::string> ShortNames(const std::vector<Found>& found) {
  std::vector<std::string> names;
  for (const Found& item : found) names.push_back(WindowsShortName(item.data, item.name));
  if (std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.empty(); })) {
    return names;
  }
  std::vector<size_t> order(found.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return found[a].name < found[b].name; });
  std::vector<std::string_view> sorted;
  for (size_t index : order) sorted.push_back(found[index].name);
  std::vector<std::string> made = host::AssignShortNames(sorted);
  for (size_t i = 0; i < order.size(); ++i) names[order[i]] = made[i];
  return names;
}

}  // namespace

WindowsFolderVolume::WindowsFolderVolume(std::string root) : root_(std::move(root)) {}

std::string WindowsFolderVolume::HostPath(const host::DirPath& path) const {
  std::string host = root_;
  for (const host::PathStep& step : path) {
    if (host.empty() || host.back() != '\\') host += '\\';
    host += step.host_name;
  }
  return host;
}

Status WindowsFolderVolume::ReadDirectory(const host::DirPath& path, host::Listing& listing) {
  std::string pattern = HostPath(path);
  if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileExW(WindowsPath(pattern).c_str(), FindExInfoStandard, &data,
                                   FindExSearchNameMatch, nullptr, 0);
  std::vector<Found> found;
  std::vector<host::DirEntry> dots;
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // A folder with nothing in it at all (a root: below one there are the
    // dots) has no first entry.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) {
      if (!path.empty() && error == ERROR_PATH_NOT_FOUND) return Status::Error(pc::kPathNotFound);
      return Status::Fault(FaultOf(error));
    }
  } else {
    do {
      if (IsDot(data.cFileName)) {
        if (!path.empty()) {
          host::DirEntry dot = EntryOf(data);
          dot.SetName(data.cFileName[1] ? ".." : ".");
          dots.push_back(dot);
        }
        continue;
      }
      found.push_back(Found{data, Utf8FromWide(data.cFileName)});
    } while (FindNextFileW(search, &data));
    DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) return Status::Fault(FaultOf(error));
  }
  listing = host::Listing();
  listing.AddHostName({});
  if (!path.empty()) {
    // "." and ".." first, as DOS lists them in every directory but the root.
    for (const char* dot : {".", ".."}) {
      auto made = std::find_if(dots.begin(), dots.end(), [&](const host::DirEntry& e) { return e.name() == dot; });
      host::DirEntry entry = made != dots.end() ? *made : host::DirEntry{};
      entry.SetName(dot);
      entry.attributes = host::kDirectory;
      entry.size = 0;
      listing.entries.push_back(entry);
    }
  }
  std::vector<std::string> names = ShortNames(found);
  for (size_t i = 0; i < found.size(); ++i) {
    host::DirEntry entry = EntryOf(found[i].data);
    entry.SetName(names[i]);
    entry.place = listing.AddHostName(found[i].name);
    listing.entries.push_back(entry);
  }
  listing.names_unique = true;
  listing.Index();
  return {};
}

Status WindowsFolderVolume::DiskFree(pc::DiskFree& free) {
  std::wstring folder = WindowsPath(root_);
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  // The cluster from the volume's root; the figures for the folder itself,
  // which may lie on another volume mounted below the root.
  wchar_t volume[MAX_PATH + 1] = {};
  if (!GetVolumePathNameW(folder.c_str(), volume, MAX_PATH)) {
    return Status::Fault(FaultOf(GetLastError()));
  }
  DWORD sectors = 0, bytes = 0, free_clusters = 0, total_clusters = 0;
  if (!GetDiskFreeSpaceW(volume, &sectors, &bytes, &free_clusters, &total_clusters)) {
    return Status::Fault(FaultOf(GetLastError()));
  }
  ULARGE_INTEGER available{}, total{}, all_free{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, &total, &all_free)) {
    return Status::Fault(FaultOf(GetLastError()));
  }
  const uint64_t cluster = uint64_t{sectors} * bytes;
  if (cluster == 0) return Status::Fault(pc::CriticalCode::kUnknownMedia);
  free.bytes_per_sector = bytes;
  free.sectors_per_cluster = sectors;
  free.free_clusters = available.QuadPart / cluster;
  free.total_clusters = total.QuadPart / cluster;
  return {};
}

Status WindowsFolderVolume::CheckEnter(const host::DirPath& path) {
  DWORD attributes = GetFileAttributesW(WindowsPath(HostPath(path)).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY;
  if (error == ERROR_ACCESS_DENIED) return Status::Error(pc::kAccessDenied);
  if (!path.empty() && (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND ||
                        error == ERROR_DIRECTORY)) {
    return Status::Error(pc::kPathNotFound);
  }
  return Status::Fault(FaultOf(error));
}

}  // namespace windows
