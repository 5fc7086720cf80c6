// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The capacity step: the free-space query for the drive the set-up chose,
// the three byte figures.
#include "survey/capacity_figures.h"

#include <string>

#include "survey_fixture.h"

namespace {

using survey_test::SurveyTest;

TEST_F(SurveyTest, CapacityFiguresMultiplyOutTheFreeSpaceQuery) {
  struct {
    pc::DiskFree free;
    double want_cluster, want_free, want_total;
  } cases[] = {
      {{0, 2000, 512, 1}, 512, 0, 1'024'000},
      {{40000, 60000, 512, 4}, 2048, 81'920'000, 122'880'000},
      // Wider than DOS's 16 bits: a large host volume, told its true size.
      {{0, 4'294'967'296ull, 512, 8}, 4096, 0, 17'592'186'044'416.0},
      {{0, ~0ull, ~0ull, 1}, 18446744073709551615.0, 0, 18446744073709551615.0 * 18446744073709551615.0},
      // No such drive: 65535 sectors per cluster and nothing else to go by.
      {{0, 0, 0, 0xFFFF}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.free.free_clusters << "/" << c.free.total_clusters << " clusters of "
                 << c.free.sectors_per_cluster << " x " << c.free.bytes_per_sector);
    dos.drive('C').free = c.free;
    vq::DriveContext drive;
    vq::CapacityFigures capacity = vq::MeasureCapacity(routines, drive);
    EXPECT_EQ(capacity.cluster_bytes, c.want_cluster);
    EXPECT_EQ(capacity.free_bytes, c.want_free);
    EXPECT_EQ(capacity.total_bytes, c.want_total);
    EXPECT_EQ(capacity.space.sectors_per_cluster, c.free.sectors_per_cluster);
  }
}

TEST_F(SurveyTest, CapacityQueriesTheArgumentsDriveOrTheCurrentOne) {
  dos.drive('A').free = {10, 720, 512, 2};
  dos.drive('C').free = {20, 4000, 512, 4};
  struct {
    std::string free_space_drive;
    std::string want_call;
    double want_total;
  } cases[] = {
      {"", "36 0", 8'192'000},
      {std::string("A:\0", 3), "36 1", 737'280},
      {std::string("a:\\X\0", 5), "36 1", 737'280},
      {std::string("C:\0", 3), "36 3", 8'192'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want_call);
    vq::DriveContext drive;
    EXPECT_TRUE(drive.free_space_drive.Assign(c.free_space_drive));
    dos.calls.clear();
    vq::CapacityFigures capacity = vq::MeasureCapacity(routines, drive);
    EXPECT_EQ(dos.calls, std::vector<std::string>{c.want_call});
    EXPECT_EQ(capacity.total_bytes, c.want_total);
  }
}

TEST_F(SurveyTest, CapacityOfADriveThatIsNotReadyStopsWithDiskNotReady) {
  dos.drive('A').fault = pc::CriticalCode::kNotReady;
  vq::Console& con = StartConsole();
  (void)con;
  vq::DriveContext drive;
  EXPECT_TRUE(drive.free_space_drive.Assign(std::string_view("A:\0", 3)));
  auto stop = StoppedWith([&] { (void)vq::MeasureCapacity(routines, drive); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_NE(stop->find("Disk not ready"), std::string::npos) << *stop;
}

}  // namespace
