// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The attribute query the censuses make for the entry a search has just
// returned, which the kernel answers from that entry: still as DOS would
// for a name a damaged directory holds twice (the first entry answers),
// and never for an entry of another directory than the one asked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/kernel/dos_kernel.h"
#include "host/volumes/dos_attributes.h"

namespace host {
namespace {

struct Made {
  const char* name;
  uint8_t attributes;
};

// Directories held in memory: the root and SUB.
class MemoryVolume final : public Volume {
 public:
  std::string DirectoryKey(const DirPath& path) const override {
    return path.empty() ? "" : path.back().dos_name;
  }
  Status ReadDirectory(const DirPath& path, Listing& listing) override {
    ++reads;
    const std::vector<Made>& made = path.empty() ? root : sub;
    listing.entries.clear();
    for (const Made& m : made) {
      DirEntry entry;
      entry.SetName(m.name);
      entry.attributes = m.attributes;
      listing.entries.push_back(std::move(entry));
    }
    listing.names_unique = unique;
    listing.Index();
    return {};
  }
  Status DiskFree(pc::DiskFree& free) override {
    free = pc::DiskFree{1, 1, 512, 1};
    return {};
  }
  Status CheckEnter(const DirPath&) override { return {}; }

  std::vector<Made> root = {{"DUP.TXT", 0x20}, {"DUP.TXT", 0x02}, {"A.TXT", 0x21}, {"SUB", 0x10}};
  std::vector<Made> sub = {{"A.TXT", 0x26}};
  int reads = 0;
  // Every name its own, as a host folder's are.
  bool unique = false;
};

class LastFoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DriveVolumes volumes;
    auto volume = std::make_unique<MemoryVolume>();
    volume_ = volume.get();
    volumes[2] = std::move(volume);
    dos_ = std::make_unique<DosKernel>(std::move(volumes), "/");
  }

  uint16_t AttributesOf(const char* name) {
    uint16_t attributes = 0xFFFF;
    EXPECT_EQ(dos_->GetAttributes(name, attributes), 0) << name;
    return attributes;
  }
  std::string FoundName() { return reinterpret_cast<const char*>(dos_->GetTransferArea() + 30); }

  MemoryVolume* volume_ = nullptr;
  std::unique_ptr<DosKernel> dos_;
};

TEST_F(LastFoundTest, ANameHeldTwiceAnswersAsItsFirstEntry) {
  ASSERT_EQ(dos_->FindFirst("*.*", 0x16), 0);
  EXPECT_EQ(FoundName(), "DUP.TXT");
  EXPECT_EQ(AttributesOf("DUP.TXT"), 0x20);
  ASSERT_EQ(dos_->FindNext(), 0);
  EXPECT_EQ(dos_->GetTransferArea()[21], 0x02) << "the search returns the second entry";
  EXPECT_EQ(AttributesOf("DUP.TXT"), 0x20) << "the query finds the first";
  EXPECT_EQ(AttributesOf("dup.txt"), 0x20);
  ASSERT_EQ(dos_->FindNext(), 0);
  EXPECT_EQ(AttributesOf("A.TXT"), 0x21);
}

TEST_F(LastFoundTest, OnlyTheDirectoryTheSearchRanIn) {
  ASSERT_EQ(dos_->FindFirst("A.TXT", 0x16), 0);
  EXPECT_EQ(AttributesOf("A.TXT"), 0x21);
  EXPECT_EQ(AttributesOf("SUB\\A.TXT"), 0x26) << "a path names another directory";
  ASSERT_EQ(dos_->ChangeDirectory("SUB"), 0);
  EXPECT_EQ(AttributesOf("A.TXT"), 0x26) << "the current directory changed since the search";
  // A search elsewhere than the current directory answers nothing by a
  // bare name.
  ASSERT_EQ(dos_->FindFirst("\\A.TXT", 0x16), 0);
  EXPECT_EQ(AttributesOf("A.TXT"), 0x26);
  uint16_t attributes = 0;
  EXPECT_EQ(dos_->GetAttributes("B.TXT", attributes), pc::kFileNotFound);
}

TEST_F(LastFoundTest, ListingsOfOwnNamesAnswerEachFoundEntry) {
  volume_->unique = true;
  volume_->root = {{"B.TXT", 0x20}, {"C", 0x03}, {"D.TXT", 0x21}, {"SUB", 0x10}};
  ASSERT_EQ(dos_->FindFirst("*.*", 0x16), 0);
  for (int found = 0; found < 4; ++found) {
    std::string name = FoundName();
    EXPECT_EQ(AttributesOf(name.c_str()), dos_->GetTransferArea()[21]) << name;
    if (found < 3) {
      ASSERT_EQ(dos_->FindNext(), 0);
    }
  }
  EXPECT_EQ(AttributesOf("b.txt"), 0x20) << "another spelling of a name is looked up";
  EXPECT_EQ(AttributesOf("C."), 0x03);
}

// The name and attribute kept with the entry found answer only while the
// query is about that entry: whatever came between the step and the query.
TEST_F(LastFoundTest, WhatComesBetweenTheStepAndTheQuery) {
  struct Case {
    const char* between;
    uint16_t want;
  } cases[] = {
      {"nothing", 0x21},
      {"a query in SUB, which lists it", 0x21},
      {"a search in SUB", 0x21},
      {"a change to SUB", 0x26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    SetUp();
    volume_->unique = true;
    volume_->root = {{"A.TXT", 0x21}, {"SUB", 0x10}};
    ASSERT_EQ(dos_->FindFirst("A.TXT", 0x16), 0);
    std::string between = c.between;
    uint16_t ignored = 0;
    if (between == "a query in SUB, which lists it") {
      EXPECT_EQ(dos_->GetAttributes("SUB\\A.TXT", ignored), 0);
    } else if (between == "a search in SUB") {
      ASSERT_EQ(dos_->FindFirst("SUB\\A.TXT", 0x16), 0);
    } else if (between == "a change to SUB") {
      ASSERT_EQ(dos_->ChangeDirectory("SUB"), 0);
    }
    EXPECT_EQ(AttributesOf("A.TXT"), c.want);
  }
}

}  // namespace
}  // namespace host
