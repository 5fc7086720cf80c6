// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The capacity step: the free-space query for the drive the set-up chose,
// the three byte figures and their grouped texts.
#include "survey/capacity_figures.h"

#include <string>

#include "survey_fixture.h"

namespace {

using survey_test::SurveyTest;

std::string Bytes(const vq::TextBuffer& text) { return std::string(text.View()); }

TEST_F(SurveyTest, CapacityFiguresGroupTheThreeByteCounts) {
  struct {
    pc::DiskFree free;
    std::string want_cluster;
    std::string want_free;
    std::string want_total;
  } cases[] = {
      // A full drive.
      {{0, 2000, 512, 1}, "512", "0", "  1,024,000"},
      {{1, 1, 512, 2}, "  1,024", "  1,024", "  1,024"},
      {{100, 16384, 512, 4}, "  2,048", "204,800", " 33,554,432"},
      {{40000, 60000, 512, 4}, "  2,048", " 81,920,000", "122,880,000"},
      {{1953, 1953, 512, 1}, "512", "999,936", "999,936"},
      // Wider than DOS's 16 bits: a large host volume, told its true size.
      {{1'000'000, 7'800'000, 512, 8}, "  4,096", "  4,096,000,000", " 31,948,800,000"},
      {{0, 4'294'967'296ull, 512, 8}, "  4,096", "0", " 17,592,186,044,416"},
      // A terabyte drive: thirteen digits grouped in five, but the free
      // bytes' row holds no more than twelve grouped and keeps them bare.
      {{300'000'000, 402'604'000, 512, 8}, "  4,096", "1228800000000", "  1,649,065,984,000"},
      {{244'140'624, 244'140'624, 512, 8}, "  4,096", "999,999,995,904", "999,999,995,904"},
      // The widest of function 36h's 16-bit words: fifteen digits.
      {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, "  4,294,836,225", "281462092005375",
       "281,462,092,005,375"},
      // Sixteen digits stay bare; from 10^16 on NumberText gives an
      // exponent, which is told as it stands, without commas in it.
      {{1ull << 41, 1ull << 41, 512, 8}, "  4,096", "9007199254740992", "9007199254740992"},
      {{0, 2'441'406'250'000ull, 512, 8}, "  4,096", "0", "1D+16"},
      {{3ull << 40, 1ull << 42, 512, 8}, "  4,096", "1.351079888211149D+16",
       "1.801439850948198D+16"},
      // The widest a host file system can report: 64-bit block counts of
      // 64-bit blocks.
      {{0, ~0ull, ~0ull, 1}, "1.844674407370955D+19", "0", "3.402823669209385D+38"},
      // No such drive: 65535 sectors per cluster and nothing else to go by.
      {{0, 0, 0, 0xFFFF}, "0", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.free.free_clusters << "/" << c.free.total_clusters << " clusters of "
                 << c.free.sectors_per_cluster << " x " << c.free.bytes_per_sector);
    dos.drive('C').free = c.free;
    vq::DriveContext drive;
    vq::CapacityFigures capacity;
    vq::MeasureCapacity(routines, drive, capacity);
    EXPECT_EQ(Bytes(capacity.cluster_bytes_text), c.want_cluster);
    EXPECT_EQ(Bytes(capacity.free_bytes_text), c.want_free);
    EXPECT_EQ(Bytes(capacity.total_bytes_text), c.want_total);
    EXPECT_EQ(capacity.sectors_per_cluster, c.free.sectors_per_cluster);
  }
}

TEST_F(SurveyTest, CapacityQueriesTheArgumentsDriveOrTheCurrentOne) {
  dos.drive('A').free = {10, 720, 512, 2};
  dos.drive('C').free = {20, 4000, 512, 4};
  struct {
    std::string free_space_drive;
    std::string want_call;
    std::string want_total;
  } cases[] = {
      {"", "36 0", "  8,192,000"},
      {std::string("A:\0", 3), "36 1", "737,280"},
      {std::string("a:\\X\0", 5), "36 1", "737,280"},
      {std::string("C:\0", 3), "36 3", "  8,192,000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want_call);
    vq::DriveContext drive;
    drive.free_space_drive.Assign(c.free_space_drive);
    vq::CapacityFigures capacity;
    dos.calls.clear();
    vq::MeasureCapacity(routines, drive, capacity);
    EXPECT_EQ(dos.calls, std::vector<std::string>{c.want_call});
    EXPECT_EQ(Bytes(capacity.total_bytes_text), c.want_total);
  }
}

TEST_F(SurveyTest, CapacityOfADriveThatIsNotReadyStopsWithDiskNotReady) {
  dos.drive('A').fault = pc::CriticalCode::kNotReady;
  vq::Console& con = StartConsole();
  (void)con;
  vq::DriveContext drive;
  drive.free_space_drive.Assign(std::string_view("A:\0", 3));
  vq::CapacityFigures capacity;
  auto stop = StoppedWith([&] { vq::MeasureCapacity(routines, drive, capacity); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_NE(stop->find("Disk not ready"), std::string::npos) << *stop;
}

}  // namespace
