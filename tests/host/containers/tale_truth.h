// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the tale tells of a drive (its census and capacity, surveyed as the
// tale surveys them on the fake platform) and what tools nobody here wrote
// say of the same volume: mtools (minfo, mdir -a, mattrib) for a FAT
// volume, isoinfo for a CD-ROM. The census rules are DOS's: every root
// entry counts, a file's bits decide its counters, and a root without a
// plain file has no census at all.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dos/dos_services.h"
#include "host/kernel/dos_kernel.h"
#include "host/kernel/drive_table.h"
#include "host/kernel/host_dos.h"
#include "host/kernel/kernel_fixtures.h"
#include "screen/console.h"
#include "support/fake_pc.h"
#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"
#include "survey/root_file_census.h"
#include "survey/root_subdirectory_census.h"

namespace containers_test {

using kernel_test::Quote;
using kernel_test::RunCommand;

struct Figures {
  uint64_t free_clusters = 0, total_clusters = 0, bytes_per_sector = 0, sectors_per_cluster = 0;
  vq::DiskCensus census;
};

struct Tale {
  int status = -1;  // the program's exit status
  Figures figures;
};

// The survey of one drive as the tale makes it.
inline Tale SurveyDrive(const std::map<char, std::string>& settings, char letter,
                        const std::string& working_directory) {
  // The lines for the user are the kernel's to keep here, not standard error's.
  std::vector<std::string> problems;
  auto kernel = std::make_unique<host::DosKernel>(host::MakeDriveVolumes(settings, working_directory, &problems),
                                                  working_directory);
  fake::FakePlatform platform(*kernel);
  platform.process.set_tail(std::string(" ") + letter + ":");
  vq::Console console(platform.pc());
  vq::DosRoutines routines{*kernel};
  vq::DriveContext drive;
  vq::CapacityFigures capacity;
  Tale tale;
  vq::DiskCensus& census = tale.figures.census;
  tale.status = platform.Run([&] {
    console.StartUp();
    vq::SetUpDriveContext(console, routines, drive);
    capacity = vq::MeasureCapacity(routines, drive);
    census = vq::TakeCensus(routines);
    vq::RestoreDriveContext(console, routines, drive);
    console.EndProgram(0);
  });
  tale.figures.free_clusters = capacity.space.free_clusters;
  tale.figures.total_clusters = capacity.space.total_clusters;
  tale.figures.bytes_per_sector = capacity.space.bytes_per_sector;
  tale.figures.sectors_per_cluster = capacity.space.sectors_per_cluster;
  return tale;
}

struct RootEntry {
  bool directory = false;
  bool hidden = false, system = false, read_only = false;
};

inline vq::DiskCensus CensusOf(const std::vector<RootEntry>& entries) {
  vq::DiskCensus census;
  bool plain = false;
  for (const RootEntry& e : entries) plain |= !e.directory && !e.hidden && !e.system;
  if (!plain) return census;
  for (const RootEntry& e : entries) {
    ++census.root_entry_count;
    if (e.directory) {
      ++census.subdirectory_count;
      census.hidden_subdirectory_count += e.hidden;
    } else {
      census.hidden_file_count += e.hidden;
      census.system_file_count += e.system;
      census.read_only_file_count += e.read_only;
    }
  }
  return census;
}

inline std::map<std::string, std::string> Fields(const std::string& text, const std::string& separator) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t at = line.find(separator);
    if (at != std::string::npos) fields[line.substr(0, at)] = line.substr(at + separator.size());
  }
  return fields;
}

inline uint64_t Number(const std::map<std::string, std::string>& fields, const std::string& key) {
  auto found = fields.find(key);
  if (found == fields.end()) {
    ADD_FAILURE() << "no " << key;
    return 0;
  }
  return std::stoull(found->second);
}

// image: an mtools drive, "file" or "file@@offset".
inline std::string Mtools(const std::string& command, const std::string& image, const std::string& rest) {
  return RunCommand("MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 " + command + " -i " + Quote(image) + " " + rest);
}

inline Figures MtoolsFigures(const std::string& image) {
  Figures figures;
  std::string minfo = Mtools("minfo", image, "::");
  auto fields = Fields(minfo, ": ");
  auto more = Fields(minfo, "=");
  fields.insert(more.begin(), more.end());
  figures.bytes_per_sector = Number(fields, "sector size");
  figures.sectors_per_cluster = Number(fields, "cluster size");
  uint64_t total = Number(fields, "small size");
  if (total == 0) total = Number(fields, "big size");
  uint64_t fat = Number(fields, "sectors per fat");
  if (fat == 0) fat = Number(fields, "Big fatlen");
  uint64_t root = (Number(fields, "max available root directory slots") * 32 + figures.bytes_per_sector - 1) /
                  figures.bytes_per_sector;
  uint64_t data = total - Number(fields, "reserved (boot) sectors") - Number(fields, "fats") * fat - root;
  figures.total_clusters = data / figures.sectors_per_cluster;

  std::vector<RootEntry> entries;
  std::istringstream lines(Mtools("mdir -a", image, "::"));
  std::string line;
  bool listing = false;
  while (std::getline(lines, line)) {
    if (line.rfind("Directory for", 0) == 0) {
      listing = true;
      std::getline(lines, line);
      continue;
    }
    if (!listing || line.empty()) continue;
    if (line[0] == ' ') {
      if (line.find("bytes free") != std::string::npos) {
        std::string digits;
        for (char c : line.substr(0, line.find("bytes free"))) {
          if (c >= '0' && c <= '9') digits += c;
        }
        figures.free_clusters = std::stoull(digits) / (figures.bytes_per_sector * figures.sectors_per_cluster);
      }
      continue;
    }
    if (line.size() < 13 || line.rfind("No files", 0) == 0) continue;
    auto trim = [](std::string text) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    std::string name = trim(line.substr(0, 8));
    std::string extension = trim(line.substr(9, 3));
    if (!extension.empty()) name += "." + extension;
    RootEntry entry;
    entry.directory = line.find("<DIR>") != std::string::npos;
    std::string bits = Mtools("mattrib", image, Quote("::" + name));
    entry.system = bits.size() > 5 && bits[5] == 'S';
    entry.hidden = bits.size() > 6 && bits[6] == 'H';
    entry.read_only = bits.size() > 7 && bits[7] == 'R';
    entries.push_back(entry);
  }
  figures.census = CensusOf(entries);
  return figures;
}

// A CD-ROM as isoinfo reads its primary descriptor: no free space, a
// cluster of one 2,048-byte block, every file read-only.
inline Figures IsoinfoFigures(const std::string& iso) {
  Figures figures;
  auto fields = Fields(RunCommand("isoinfo -d -i " + Quote(iso)), ": ");
  figures.total_clusters = Number(fields, "Volume size is") * Number(fields, "Logical block size is") / 2048;
  figures.bytes_per_sector = 2048;
  figures.sectors_per_cluster = 1;
  std::vector<RootEntry> entries;
  std::istringstream lines(RunCommand("isoinfo -l -i " + Quote(iso)));
  std::string line;
  bool root = false;
  while (std::getline(lines, line)) {
    if (line.rfind("Directory listing of ", 0) == 0) {
      root = line == "Directory listing of /";
      continue;
    }
    size_t open = line.find('[');
    size_t close = line.find(']');
    if (!root || open == std::string::npos || close == std::string::npos) continue;
    std::string name = line.substr(close + 3);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name == "." || name == "..") continue;
    std::istringstream bracket(line.substr(open + 1, close - open - 1));
    std::string extent, flags;
    bracket >> extent >> flags;
    unsigned bits = static_cast<unsigned>(std::stoul(flags, nullptr, 16));
    RootEntry entry;
    entry.directory = bits & 0x02;
    entry.hidden = bits & 0x01;
    entry.read_only = !entry.directory;
    entries.push_back(entry);
  }
  figures.census = CensusOf(entries);
  return figures;
}

inline void ExpectSameFigures(const Figures& told, const Figures& truth) {
  EXPECT_EQ(told.total_clusters, truth.total_clusters);
  EXPECT_EQ(told.free_clusters, truth.free_clusters);
  EXPECT_EQ(told.bytes_per_sector, truth.bytes_per_sector);
  EXPECT_EQ(told.sectors_per_cluster, truth.sectors_per_cluster);
  EXPECT_EQ(told.census.root_entry_count, truth.census.root_entry_count);
  EXPECT_EQ(told.census.hidden_file_count, truth.census.hidden_file_count);
  EXPECT_EQ(told.census.system_file_count, truth.census.system_file_count);
  EXPECT_EQ(told.census.read_only_file_count, truth.census.read_only_file_count);
  EXPECT_EQ(told.census.subdirectory_count, truth.census.subdirectory_count);
  EXPECT_EQ(told.census.hidden_subdirectory_count, truth.census.hidden_subdirectory_count);
}

inline std::string FileHash(const std::string& path) {
  return RunCommand("sha256sum " + Quote(path)).substr(0, 64);
}

// Fills a FAT volume with a small kingdom: plain, hidden, system and
// read-only subjects, a hidden village and a plain one.
inline void Populate(const std::string& image, const std::string& scratch) {
  RunCommand("echo once upon a time > " + Quote(scratch));
  for (const char* name : {"README.TXT", "SECRET.DAT", "IO.SYS", "KEEP.ME", "PLAIN.TXT"}) {
    Mtools("mcopy", image, Quote(scratch) + " " + Quote(std::string("::") + name));
  }
  Mtools("mattrib", image, "+h ::SECRET.DAT");
  Mtools("mattrib", image, "+s +h ::IO.SYS");
  Mtools("mattrib", image, "+r ::KEEP.ME");
  Mtools("mmd", image, "::DOS ::GAMES ::HIDDEN");
  Mtools("mattrib", image, "+h ::HIDDEN");
}

}  // namespace containers_test
