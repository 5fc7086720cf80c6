// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "web/picked_folder.h"

#include "host/volumes/dos_attributes.h"
#include "host/volumes/dos_time.h"

namespace web {
namespace {

// The kingdom a picked folder is: as big as its files, in clusters of
// 4,096 bytes, with no acre free (the browser tells of no disk).
constexpr uint64_t kBytesPerSector = 512;
constexpr uint64_t kSectorsPerCluster = 8;
constexpr uint64_t kClusterBytes = kBytesPerSector * kSectorsPerCluster;

std::string Parent(const std::string& key, const std::string& name) {
  return key.empty() ? name : key + "/" + name;
}

host::DirEntry Entry(host::Listing& listing, const std::string& host_name, const std::string& dos_name,
                     uint8_t attributes, uint32_t size, int64_t modified) {
  host::DirEntry entry;
  entry.SetName(dos_name);
  entry.attributes = attributes;
  host::PackedTime packed = host::PackDosTime(static_cast<std::time_t>(modified));
  entry.time = packed.time;
  entry.date = packed.date;
  entry.size = size;
  entry.place = listing.AddHostName(host_name);
  return entry;
}

}  // namespace

void PickedFolder::AddFile(const std::string& path, uint32_t size, int64_t modified_seconds) {
  Add(path, false, size, modified_seconds);
}

void PickedFolder::AddDirectory(const std::string& path, int64_t modified_seconds) {
  Add(path, true, 0, modified_seconds);
}

void PickedFolder::Add(const std::string& path, bool directory, uint32_t size, int64_t modified_seconds) {
  std::string key;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (name.empty()) return;
    Item& item = directories_[key][name];
    item.modified = modified_seconds;
    if (slash == std::string::npos && !directory) {
      item.size = size;
      used_bytes_ += (uint64_t{size} + kClusterBytes - 1) / kClusterBytes * kClusterBytes;
      return;
    }
    item.directory = true;
    key = Parent(key, name);
    directories_[key];
    if (slash == std::string::npos) return;
    start = slash + 1;
  }
}

std::string PickedFolder::DirectoryKey(const host::DirPath& path) const {
  std::string key;
  for (const host::PathStep& step : path) key = Parent(key, step.host_name);
  return key;
}

host::Status PickedFolder::ReadDirectory(const host::DirPath& path, host::Listing& listing) {
  auto found = directories_.find(DirectoryKey(path));
  if (found == directories_.end()) return host::Status::Error(pc::kPathNotFound);
  listing = host::Listing();
  listing.AddHostName({});
  if (!path.empty()) {
    for (const char* dot : {".", ".."}) {
      listing.entries.push_back(Entry(listing, {}, dot, host::kDirectory, 0, 0));
    }
  }
  std::vector<std::string_view> names;
  for (const auto& [name, item] : found->second) names.emplace_back(name);
  std::vector<std::string> dos_names = host::AssignShortNames(names);
  size_t index = 0;
  for (const auto& [name, item] : found->second) {
    uint8_t attributes = item.directory ? host::kDirectory : host::kArchive;
    if (name.front() == '.') attributes |= host::kHidden;
    listing.entries.push_back(Entry(listing, name, dos_names[index++], attributes,
                                    item.directory ? 0 : item.size, item.modified));
  }
  listing.Index();
  return {};
}

host::Status PickedFolder::DiskFree(pc::DiskFree& free) {
  free.bytes_per_sector = kBytesPerSector;
  free.sectors_per_cluster = kSectorsPerCluster;
  free.total_clusters = used_bytes_ / kClusterBytes;
  free.free_clusters = 0;
  return {};
}

}  // namespace web
