// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Drives over FAT images made here by mkfs.fat and mtools: every figure
// the kernel gives is checked against what mtools itself reports (minfo,
// mdir, mattrib, mlabel), never against the kernel's own reading alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "host/kernel/host_dos.h"
#include "host/kernel/kernel_fixtures.h"

namespace host {
namespace {

using kernel_test::FindAll;
using kernel_test::Found;
using kernel_test::Quote;
using kernel_test::RunCommand;
using kernel_test::TempDir;

constexpr uint8_t kDriveA = 0;

// An image as mtools names it: the file, and "@@offset" for a partition.
struct MtoolsImage {
  std::string file;
  std::string offset;  // "" or "@@1M"
  std::string Drive() const { return "-i " + Quote(file + offset) + " "; }
};

std::string Mtools(const std::string& command, const MtoolsImage& image, const std::string& rest) {
  return RunCommand("MTOOLS_SKIP_CHECK=1 " + command + " " + image.Drive() + rest);
}

std::map<std::string, std::string> MinfoFields(const MtoolsImage& image) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(Mtools("minfo", image, "::"));
  std::string line;
  while (std::getline(lines, line)) {
    size_t colon = line.find(": ");
    size_t equals = line.find('=');
    if (colon != std::string::npos) {
      fields[line.substr(0, colon)] = line.substr(colon + 2);
    } else if (equals != std::string::npos) {
      fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return fields;
}

uint64_t Number(const std::map<std::string, std::string>& fields, const std::string& key) {
  auto found = fields.find(key);
  if (found == fields.end()) {
    ADD_FAILURE() << "minfo gave no " << key;
    return 0;
  }
  return std::stoull(found->second);
}

struct Geometry {
  uint64_t bytes_per_sector, sectors_per_cluster, clusters;
};

// The data clusters as minfo's boot sector fields give them.
Geometry MinfoGeometry(const MtoolsImage& image) {
  auto fields = MinfoFields(image);
  Geometry geometry{};
  geometry.bytes_per_sector = Number(fields, "sector size");
  geometry.sectors_per_cluster = Number(fields, "cluster size");
  uint64_t total = Number(fields, "small size");
  if (total == 0) total = Number(fields, "big size");
  uint64_t fat = Number(fields, "sectors per fat");
  if (fat == 0) fat = Number(fields, "Big fatlen");
  uint64_t root_sectors =
      (Number(fields, "max available root directory slots") * 32 + geometry.bytes_per_sector - 1) /
      geometry.bytes_per_sector;
  uint64_t data = total - Number(fields, "reserved (boot) sectors") - Number(fields, "fats") * fat -
                  root_sectors;
  geometry.clusters = data / geometry.sectors_per_cluster;
  return geometry;
}

uint64_t MdirBytesFree(const MtoolsImage& image) {
  std::istringstream lines(Mtools("mdir", image, "::"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("bytes free") == std::string::npos) continue;
    std::string digits;
    for (char c : line.substr(0, line.find("bytes free"))) {
      if (c >= '0' && c <= '9') digits += c;
    }
    return std::stoull(digits);
  }
  ADD_FAILURE() << "mdir gave no free bytes";
  return 0;
}

struct MdirEntry {
  std::string name;
  bool directory;
  uint32_t size;
  uint16_t date;
  uint16_t hour_minute;  // the packed time without its seconds
};

std::vector<MdirEntry> MdirListing(const MtoolsImage& image, const std::string& directory) {
  std::vector<MdirEntry> entries;
  std::istringstream lines(Mtools("mdir -a", image, Quote("::" + directory)));
  std::string line;
  bool in_listing = false;
  while (std::getline(lines, line)) {
    if (line.rfind("Directory for", 0) == 0) {
      in_listing = true;
      std::getline(lines, line);
      continue;
    }
    if (!in_listing || line.size() < 13) continue;
    // The summary lines begin with blanks, as no name does.
    if (line[0] == ' ' || line.rfind("No files", 0) == 0) break;
    auto trim = [](std::string text) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    MdirEntry entry{};
    entry.name = trim(line.substr(0, 8));
    std::string extension = trim(line.substr(9, 3));
    if (!extension.empty()) entry.name += "." + extension;
    std::istringstream rest(line.substr(12));
    std::string size, date, time;
    rest >> size >> date >> time;
    entry.directory = size == "<DIR>";
    entry.size = entry.directory ? 0 : static_cast<uint32_t>(std::stoul(size));
    int year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(5, 2)),
        day = std::stoi(date.substr(8, 2));
    // mdir writes the hour without a leading zero ("0:21", "13:05").
    size_t colon = time.find(':');
    int hour = std::stoi(time.substr(0, colon)), minute = std::stoi(time.substr(colon + 1, 2));
    entry.date = static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
    entry.hour_minute = static_cast<uint16_t>(hour << 6 | minute);
    entries.push_back(entry);
  }
  return entries;
}

// The attribute bits mattrib shows for an entry (it shows no directory bit).
uint8_t MattribOf(const MtoolsImage& image, const std::string& path) {
  std::string line = Mtools("mattrib", image, Quote("::" + path));
  if (line.size() < 8) {
    ADD_FAILURE() << "mattrib said: " << line;
    return 0xFF;
  }
  return static_cast<uint8_t>((line[2] == 'A' ? 0x20 : 0) | (line[5] == 'S' ? 0x04 : 0) |
                              (line[6] == 'H' ? 0x02 : 0) | (line[7] == 'R' ? 0x01 : 0));
}

// Every entry of the directory as the kernel finds it, against mdir and
// mattrib, and each entry's attributes by name as well.
void ExpectDirectoryMatchesMtools(HostDos& dos, const MtoolsImage& image, const std::string& directory) {
  SCOPED_TRACE("directory ::" + directory);
  std::string dos_directory = "A:\\" + directory;
  for (char& c : dos_directory) {
    if (c == '/') c = '\\';
  }
  std::string pattern = dos_directory + (directory.empty() ? "" : "\\") + "*.*";
  ASSERT_EQ(dos.FindFirst(pattern.c_str(), 0x16), 0);
  std::vector<MdirEntry> want = MdirListing(image, directory);
  size_t index = 0;
  uint16_t result = 0;
  for (; result == 0; result = dos.FindNext(), ++index) {
    const uint8_t* area = dos.GetTransferArea();
    Found found = kernel_test::FoundIn(area);
    SCOPED_TRACE(found.name);
    ASSERT_LT(index, want.size()) << "more entries than mdir shows";
    EXPECT_EQ(found.name, want[index].name);
    EXPECT_EQ((found.attributes & 0x10) != 0, want[index].directory);
    EXPECT_EQ(found.size, want[index].size);
    EXPECT_EQ(area[24] | area[25] << 8, want[index].date);
    EXPECT_EQ((area[22] | area[23] << 8) >> 5, want[index].hour_minute);
    if (found.name != "." && found.name != "..") {
      std::string path = directory.empty() ? found.name : directory + "/" + found.name;
      EXPECT_EQ(found.attributes & ~0x10, MattribOf(image, path));
      uint16_t attributes = 0;
      std::string name = dos_directory + (directory.empty() ? "" : "\\") + found.name;
      EXPECT_EQ(dos.GetAttributes(name.c_str(), attributes), 0);
      EXPECT_EQ(attributes, found.attributes);
    }
  }
  EXPECT_EQ(result, pc::kNoMoreFiles);
  EXPECT_EQ(index, want.size()) << "fewer entries than mdir shows";
}

void ExpectFreeSpaceMatchesMtools(HostDos& dos, const MtoolsImage& image) {
  Geometry geometry = MinfoGeometry(image);
  pc::DiskFree free = dos.GetDiskFree(kDriveA + 1);
  EXPECT_EQ(free.bytes_per_sector, geometry.bytes_per_sector);
  EXPECT_EQ(free.sectors_per_cluster, geometry.sectors_per_cluster);
  EXPECT_EQ(free.total_clusters, geometry.clusters);
  EXPECT_EQ(free.free_clusters * free.bytes_per_sector * free.sectors_per_cluster, MdirBytesFree(image));
}

std::string FileHash(const std::string& path) { return RunCommand("md5sum " + Quote(path)).substr(0, 32); }

// Fills an image with the same little kingdom: plain, hidden, system and
// read-only files, a long name, a hidden village and one with a house.
void Populate(const MtoolsImage& image, const std::string& scratch) {
  std::ofstream(scratch) << "once upon a time";
  for (const char* name : {"HOST.TXT", "HID.TXT", "ALL.SYS", "RO.TXT", "NOARC.TXT", "long file name.txt"}) {
    Mtools("mcopy", image, Quote(scratch) + " " + Quote(std::string("::") + name));
  }
  Mtools("mattrib", image, "+h ::HID.TXT");
  Mtools("mattrib", image, "+r +s +h ::ALL.SYS");
  Mtools("mattrib", image, "+r ::RO.TXT");
  Mtools("mattrib", image, "-a ::NOARC.TXT");
  Mtools("mmd", image, "::FOREST ::TOWN ::TOWN/MARKET");
  Mtools("mattrib", image, "+h ::FOREST");
  Mtools("mcopy", image, Quote(scratch) + " ::TOWN/INNER.TXT");
  Mtools("mcopy", image, Quote(scratch) + " ::TOWN/MARKET/STALL.DAT");
}

class FatImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }

  std::unique_ptr<HostDos> Mount(const std::string& file) {
    auto dos = MakeHostDos({{'A', file}}, dir_.path());
    dos->SelectDisk(kDriveA);
    return dos;
  }

  // label as mlabel shows it; the search shows it as a name.
  void ExpectKingdom(const MtoolsImage& image, const std::string& label, const std::string& label_name) {
    auto dos = Mount(image.file);
    std::string before = FileHash(image.file);
    ExpectFreeSpaceMatchesMtools(*dos, image);
    for (const char* directory : {"", "FOREST", "TOWN", "TOWN/MARKET"}) {
      ExpectDirectoryMatchesMtools(*dos, image, directory);
    }
    std::string said = Mtools("mlabel -s", image, "::");
    EXPECT_NE(said.find("Volume label is " + label), std::string::npos) << said;
    std::vector<Found> labels = FindAll(*dos, "*.*", 0x08);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].name, label_name);
    EXPECT_EQ(labels[0].attributes, 0x08);
    for (const Found& found : FindAll(*dos, "*.*", 0x16)) EXPECT_NE(found.attributes & 0x08, 0x08);
    // A drive on an image changes nothing on it.
    EXPECT_EQ(dos->SetAttributes("HOST.TXT", 0x21), pc::kAccessDenied);
    EXPECT_EQ(dos->SetAttributes("HOST.TXT", 0x20), pc::kAccessDenied);
    EXPECT_EQ(dos->ChangeDirectory("TOWN\\MARKET"), 0);
    EXPECT_EQ(kernel_test::CurrentDirectory(*dos), "TOWN\\MARKET");
    std::vector<std::string> names;
    for (const Found& found : FindAll(*dos, "*.*", 0x16)) names.push_back(found.name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "STALL.DAT"}));
    EXPECT_EQ(dos->ChangeDirectory("..\\..\\FOREST"), 0);
    EXPECT_EQ(kernel_test::CurrentDirectory(*dos), "FOREST");
    EXPECT_EQ(dos->ChangeDirectory("\\HOST.TXT"), pc::kPathNotFound);
    EXPECT_EQ(FileHash(image.file), before);
  }

  TempDir dir_;
};

TEST_F(FatImageTest, Fat12Floppy) {
  MtoolsImage image{dir_ / "floppy.img", ""};
  RunCommand("mkfs.fat -C -n FAIRY " + Quote(image.file) + " 1440");
  Populate(image, dir_ / "scratch");
  ExpectKingdom(image, "FAIRY", "FAIRY");
  EXPECT_NE(MinfoFields(image)["disk type"].find("FAT12"), std::string::npos);
}

TEST_F(FatImageTest, Fat16Volume) {
  MtoolsImage image{dir_ / "fat16.img", ""};
  RunCommand("mkfs.fat -F 16 -C -n SIXTEEN " + Quote(image.file) + " 32768");
  Populate(image, dir_ / "scratch");
  ExpectKingdom(image, "SIXTEEN", "SIXTEEN");
}

TEST_F(FatImageTest, Fat32Volume) {
  MtoolsImage image{dir_ / "fat32.img", ""};
  RunCommand("mkfs.fat -F 32 -s 1 -C -n THIRTYTWO " + Quote(image.file) + " 40000");
  Populate(image, dir_ / "scratch");
  ExpectKingdom(image, "THIRTYTWO", "THIRTYTW.O");
  auto dos = Mount(image.file);
  // The info sector's count, which mtools keeps up to date, agrees too.
  EXPECT_EQ(dos->GetDiskFree(1).free_clusters, Number(MinfoFields(image), "free clusters"));
}

// A partition table of four entries, the first as given; the rest empty.
void WriteMbr(const std::string& path, uint8_t type, uint32_t start, uint32_t sectors) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  uint8_t mbr[512] = {};
  uint8_t* entry = mbr + 446;
  entry[4] = type;
  for (int i = 0; i < 4; ++i) {
    entry[8 + i] = static_cast<uint8_t>(start >> (8 * i));
    entry[12 + i] = static_cast<uint8_t>(sectors >> (8 * i));
  }
  mbr[510] = 0x55;
  mbr[511] = 0xAA;
  file.write(reinterpret_cast<char*>(mbr), sizeof mbr);
}

TEST_F(FatImageTest, DiskImageWithAPartitionTable) {
  struct {
    uint8_t type;
    const char* fat;
    const char* size_kb;
  } cases[] = {{0x06, "16", "24576"}, {0x0C, "32", "40960"}, {0x0E, "16", "20480"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    MtoolsImage image{dir_ / ("disk" + std::to_string(c.type) + ".img"), "@@1M"};
    RunCommand("truncate -s " + std::string(c.size_kb) + "K " + Quote(image.file));
    uint32_t sectors = static_cast<uint32_t>(std::stoul(c.size_kb) * 2 - 2048);
    WriteMbr(image.file, c.type, 2048, sectors);
    RunCommand("mkfs.fat -F " + std::string(c.fat) + " -s 1 --offset 2048 -n PART " + Quote(image.file) + " " +
               std::to_string(sectors / 2));
    Populate(image, dir_ / "scratch");
    ExpectKingdom(image, "PART", "PART");
  }
}

TEST_F(FatImageTest, NearlyFullFloppy) {
  MtoolsImage image{dir_ / "full.img", ""};
  RunCommand("mkfs.fat -C -n FULL " + Quote(image.file) + " 360");
  uint64_t free_bytes = MdirBytesFree(image);
  RunCommand("head -c " + std::to_string(free_bytes - 1536) + " /dev/zero > " + Quote(dir_ / "fill"));
  Mtools("mcopy", image, Quote(dir_ / "fill") + " ::FILL.BIN");
  auto dos = Mount(image.file);
  ExpectFreeSpaceMatchesMtools(*dos, image);
  EXPECT_LE(dos->GetDiskFree(1).free_clusters, 3u);
  ExpectDirectoryMatchesMtools(*dos, image, "");
}

TEST_F(FatImageTest, ARootWithOnlyItsLabel) {
  MtoolsImage image{dir_ / "label.img", ""};
  RunCommand("mkfs.fat -C " + Quote(image.file) + " 720");
  Mtools("mlabel", image, "::'HELLO WORLD'");
  auto dos = Mount(image.file);
  EXPECT_EQ(dos->FindFirst("*.*", 0), pc::kNoMoreFiles);
  EXPECT_EQ(dos->FindFirst("*.*", 0x16), pc::kNoMoreFiles);
  std::vector<Found> labels = FindAll(*dos, "*.*", 0x08);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].name, "HELLO WO.RLD");
  ExpectFreeSpaceMatchesMtools(*dos, image);
}

}  // namespace
}  // namespace host
