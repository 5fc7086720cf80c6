// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Fixtures for whole runs over the host kernel: temporary folders, the
// tools that make FAT images (mkfs.fat, mtools) and what they report about
// them, and host folders described by what find and stat -f say. The counts
// a run must tell are worked out here from those reports, by the census's
// rules, never from the program's own reading of the medium.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/kernel/host_dos.h"
#include "host/kernel/kernel_fixtures.h"
#include "tale_screens.h"

namespace run_test {

class TempDir {
 public:
  TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/volquill-runs-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Read-only folders inside must not keep their entries from going.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command's standard output, with mtools' media check off; a test
// failure unless it ends with 0.
inline std::string Shell(const std::string& command) {
  return kernel_test::RunCommand("MTOOLS_SKIP_CHECK=1 " + command);
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One root entry as the tools report it.
struct RootEntry {
  std::string name;
  bool directory = false;
  bool read_only = false;
  bool hidden = false;
  bool system = false;
};

// The counts by the census's rules: both censuses begin with a search for
// plain files (neither hidden, system nor directory) and count nothing at
// all when there is none; then every entry is a root entry, a file counts
// by its read-only, hidden and system bits, a directory as a village and,
// when hidden, as one in the forests.
inline void CountAsTheCensusDoes(const std::vector<RootEntry>& entries, Tale& tale) {
  tale.root_entries = tale.hidden_files = tale.system_files = tale.read_only_files = 0;
  tale.subdirectories = tale.hidden_subdirectories = 0;
  bool plain = false;
  for (const RootEntry& e : entries) plain |= !e.directory && !e.hidden && !e.system;
  if (!plain) return;
  for (const RootEntry& e : entries) {
    ++tale.root_entries;
    if (e.directory) {
      ++tale.subdirectories;
      tale.hidden_subdirectories += e.hidden;
    } else {
      tale.read_only_files += e.read_only;
      tale.hidden_files += e.hidden;
      tale.system_files += e.system;
    }
  }
}

// --- FAT images -------------------------------------------------------------

// The root of an image: names from mdir -a -b (directories end in "/"),
// attributes from mattrib.
inline std::vector<RootEntry> ImageRoot(const std::string& image) {
  std::map<std::string, RootEntry> by_name;
  std::vector<std::string> order;
  for (const std::string& line : Lines(Shell("mdir -a -b -i " + Quote(image) + " ::"))) {
    if (line.rfind("::/", 0) != 0) continue;
    RootEntry entry;
    entry.name = line.substr(3);
    if (!entry.name.empty() && entry.name.back() == '/') {
      entry.directory = true;
      entry.name.pop_back();
    }
    order.push_back(entry.name);
    by_name[entry.name] = entry;
  }
  for (const std::string& line : Lines(Shell("mattrib -i " + Quote(image) + " '::*'"))) {
    size_t at = line.find("::/");
    if (at == std::string::npos) continue;
    auto found = by_name.find(line.substr(at + 3));
    if (found == by_name.end()) continue;
    std::string flags = line.substr(0, at);
    found->second.read_only = flags.find('R') != std::string::npos;
    found->second.hidden = flags.find('H') != std::string::npos;
    found->second.system = flags.find('S') != std::string::npos;
  }
  std::vector<RootEntry> entries;
  for (const std::string& name : order) entries.push_back(by_name[name]);
  return entries;
}

// A number minfo reports as "label: N" or "label=N".
inline uint64_t MinfoNumber(const std::string& minfo, const std::string& label) {
  for (const std::string& line : Lines(minfo)) {
    if (line.rfind(label + ": ", 0) == 0) return std::stoull(line.substr(label.size() + 2));
    if (line.rfind(label + "=", 0) == 0) return std::stoull(line.substr(label.size() + 1));
  }
  return 0;
}

// mdir's "N bytes free", its digits grouped by blanks.
inline uint64_t MdirFreeBytes(const std::string& image) {
  for (const std::string& line : Lines(Shell("mdir -a -i " + Quote(image) + " ::"))) {
    size_t at = line.find(" bytes free");
    if (at == std::string::npos) continue;
    std::string digits;
    for (char c : line.substr(0, at)) {
      if (c >= '0' && c <= '9') digits += c;
    }
    return std::stoull(digits);
  }
  ADD_FAILURE() << "mdir gave no free space for " << image;
  return 0;
}

// The three figures from the boot sector as minfo reports it: the data
// clusters are what is left after the reserved sectors, the FATs and the
// root directory, in whole clusters; the free bytes as mdir counts them.
inline void ImageFigures(const std::string& image, Tale& tale) {
  std::string minfo = Shell("minfo -i " + Quote(image) + " ::");
  uint64_t sector = MinfoNumber(minfo, "sector size");
  uint64_t per_cluster = MinfoNumber(minfo, "cluster size");
  uint64_t sectors = MinfoNumber(minfo, "small size");
  if (sectors == 0) sectors = MinfoNumber(minfo, "big size");
  uint64_t fat_length = MinfoNumber(minfo, "sectors per fat");
  if (fat_length == 0) fat_length = MinfoNumber(minfo, "Big fatlen");
  uint64_t root_sectors = (MinfoNumber(minfo, "max available root directory slots") * 32 + sector - 1) / sector;
  uint64_t data = sectors - MinfoNumber(minfo, "reserved (boot) sectors") -
                  MinfoNumber(minfo, "fats") * fat_length - root_sectors;
  uint64_t cluster = sector * per_cluster;
  tale.cluster_bytes = ClusterShown(cluster);
  tale.total_bytes = TotalShown(data / per_cluster * cluster);
  tale.free_bytes = FreeShown(MdirFreeBytes(image));
}

// --- host folders -----------------------------------------------------------

// The root of a host folder as find reports it: hidden by a leading dot,
// read-only without the owner's write bit, system for what is neither a
// file nor a folder (a FIFO).
inline std::vector<RootEntry> FolderRoot(const std::string& folder) {
  std::vector<RootEntry> entries;
  for (const std::string& line :
       Lines(Shell("find " + Quote(folder) + " -mindepth 1 -maxdepth 1 -printf '%Y %m %f\\n'"))) {
    std::istringstream in(line);
    std::string type, mode;
    in >> type >> mode;
    std::string name = line.substr(type.size() + mode.size() + 2);
    RootEntry entry;
    entry.name = name;
    entry.directory = type == "d";
    entry.system = type != "d" && type != "f";
    entry.read_only = (std::stoi(mode, nullptr, 8) & 0200) == 0;
    entry.hidden = name[0] == '.';
    entries.push_back(entry);
  }
  return entries;
}

// stat -f: the fundamental block size, the blocks free to a user, all blocks.
struct FolderSpace {
  uint64_t block = 0, available = 0, total = 0;
  bool operator==(const FolderSpace&) const = default;
};

inline FolderSpace SpaceOf(const std::string& folder) {
  std::istringstream in(Shell("stat -f -c '%S %a %b' " + Quote(folder)));
  FolderSpace space;
  in >> space.block >> space.available >> space.total;
  return space;
}

inline void FolderFigures(const FolderSpace& space, Tale& tale) {
  tale.cluster_bytes = ClusterShown(space.block);
  tale.total_bytes = TotalShown(space.total * space.block);
  tale.free_bytes = FreeShown(space.available * space.block);
}

}  // namespace run_test
