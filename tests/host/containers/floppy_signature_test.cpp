// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The archived floppies libdsk reads are known by their bytes alone, and
// only where the bytes are sound: TeleDisk's and CopyQM's short magic
// counts only with its header's check, and CFI, which has none, only when
// the whole file is its layout. A raw volume that happens to begin with
// the magic stays raw. The files are dsktrans's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "host/containers/cfi_probe.h"
#include "host/containers/container_format.h"
#include "host/containers/memory_source.h"
#include "host/kernel/kernel_fixtures.h"

namespace containers_test {
namespace {

using host::ContainerFormat;
using kernel_test::Quote;
using kernel_test::RunCommand;
using kernel_test::TempDir;

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A change made to a file's bytes.
struct Spoil {
  size_t at;
  uint8_t value;
};

struct Case {
  const char* name;
  const char* type;  // dsktrans -otype; "" for the raw floppy
  std::vector<Spoil> spoils;
  size_t cut;  // the bytes kept, 0 for all
  ContainerFormat format;
};

const Case kCases[] = {
    {"TeleDisk", "tele", {}, 0, ContainerFormat::kTeleDisk},
    {"TeleDisk made td, its CRC not made again", "tele", {{0, 't'}, {1, 'd'}}, 0, ContainerFormat::kRaw},
    {"TeleDisk, its CRC spoilt", "tele", {{10, 0}, {11, 0}}, 0, ContainerFormat::kRaw},
    {"CopyQM", "copyqm", {}, 0, ContainerFormat::kCopyQm},
    {"CopyQM, its sum spoilt", "copyqm", {{40, 0x55}}, 0, ContainerFormat::kRaw},
    {"CFI", "cfi", {}, 0, ContainerFormat::kCfi},
    {"CFI, cut", "cfi", {}, 600, ContainerFormat::kRaw},
    {"CFI, a track's length spoilt", "cfi", {{0, 0xFF}}, 0, ContainerFormat::kRaw},
    {"raw floppy", "", {}, 0, ContainerFormat::kRaw},
    {"raw floppy beginning TD", "", {{0, 'T'}, {1, 'D'}}, 0, ContainerFormat::kRaw},
    {"raw floppy beginning CQ", "", {{0, 'C'}, {1, 'Q'}, {2, 0x14}}, 0, ContainerFormat::kRaw},
};

ContainerFormat FormatOf(const std::vector<uint8_t>& file) {
  size_t head = std::min<size_t>(file.size(), host::kSignatureBytes);
  ContainerFormat format = host::RecognizeContainer(file.data(), head, nullptr, 0);
  host::MemorySource whole(file);
  if (format == ContainerFormat::kRaw && host::LooksLikeCfi(whole)) return ContainerFormat::kCfi;
  return format;
}

TEST(FloppySignatureTest, KnownByTheirSoundBytesAlone) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string raw = dir / "floppy.img";
  RunCommand("mkfs.fat -C -n FAIRY " + Quote(raw) + " 1440");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = raw;
    if (*c.type) {
      path = dir / (std::string("floppy.") + c.type);
      RunCommand("dsktrans -itype raw -otype " + std::string(c.type) + " " + Quote(raw) + " " +
                 Quote(path) + " > /dev/null 2>&1");
    }
    std::vector<uint8_t> file = Bytes(path);
    ASSERT_GT(file.size(), 600u);
    for (const Spoil& spoil : c.spoils) file[spoil.at] = spoil.value;
    if (c.cut) file.resize(c.cut);
    EXPECT_EQ(FormatOf(file), c.format);
  }
}

}  // namespace
}  // namespace containers_test
