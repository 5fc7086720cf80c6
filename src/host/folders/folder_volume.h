// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A drive over a host directory: the directory's entries in byte order of
// their host names, with DOS names (aliases where needed) and attributes
// made as folder_attributes says; free space from statvfs of the root.
// A directory costs one listing, and per entry one stat and one look at
// its stored attributes, spread over a few threads where it is large.
#pragma once

#include <string>

#include "host/volumes/volume.h"

namespace host {

class FolderVolume final : public Volume {
 public:
  // Past one thread for so many entries, as many as the process may run
  // on: each saves wall time while the calls are nearly all of the work.
  // This bounds only a machine of very many cores.
  static constexpr unsigned kMostThreads = 64;

  // root: an absolute host path. most_threads bounds the threads of the
  // survey's calls (the bench holds it to one, to weigh what they buy).
  explicit FolderVolume(std::string root, unsigned most_threads = kMostThreads);

  std::string HostRoot() const override { return root_; }
  std::string DirectoryKey(const DirPath& path) const override { return HostPath(path); }
  Status ReadDirectory(const DirPath& path, Listing& listing) override;
  Status DiskFree(pc::DiskFree& free) override;
  Status CheckEnter(const DirPath& path) override;
  Status DosNameOf(const DirPath& path, const std::string& host_name, std::string& dos_name) override;

  std::string HostPath(const DirPath& path) const;

 private:
  // An open descriptor of the directory, or -1 with errno set.
  int OpenDirectory(const DirPath& path) const;

  std::string root_;
  unsigned most_threads_;
};

// The free-space figures DOS would give for a host file system whose
// allocation unit is unit bytes: 512-byte sectors (the unit itself when it
// is no multiple of 512), so many of them to the cluster.
pc::DiskFree DiskFreeFromUnits(uint64_t unit, uint64_t available_units, uint64_t total_units);

}  // namespace host
