// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A folder picked or dropped on the page as a drive: what the browser
// tells of it (relative paths, sizes, times; of a dropped folder its empty
// subdirectories too) and nothing more. A name with a leading dot is
// hidden, as the terminal build takes it on a host drive; there are no
// other attributes to read, and nothing can be changed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/volumes/volume.h"

namespace web {

class PickedFolder final : public host::Volume {
 public:
  // One file at a path below the folder ("a/b/c.txt"); the directories on
  // the way are made as they are named.
  void AddFile(const std::string& path, uint32_t size, int64_t modified_seconds);
  // A directory at a path below the folder, which may hold nothing.
  void AddDirectory(const std::string& path, int64_t modified_seconds);

  std::string DirectoryKey(const host::DirPath& path) const override;
  host::Status ReadDirectory(const host::DirPath& path, host::Listing& listing) override;
  host::Status DiskFree(pc::DiskFree& free) override;
  host::Status CheckEnter(const host::DirPath&) override { return {}; }

 private:
  void Add(const std::string& path, bool directory, uint32_t size, int64_t modified_seconds);

  struct Item {
    bool directory = false;
    uint32_t size = 0;
    int64_t modified = 0;
  };
  // Directory key ("" for the root, else "a/b") to its items by host name.
  std::map<std::string, std::map<std::string, Item>> directories_{{"", {}}};
  uint64_t used_bytes_ = 0;
};

}  // namespace web
