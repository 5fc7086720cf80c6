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
      {{0, 4'294'967'296ull, 512, 8}, "  4,096", "0", "17592186044416"},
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
