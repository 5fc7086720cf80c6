// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The page screen as the driver leaves it for the tale: a cleared screen
// with the double page frame on rows 4 to 22 drawn in green, colour 2 in
// force; and the records the pages read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/screen_paper.h"
#include "screen/console.h"
#include "screen/frames.h"
#include "support/fake_pc.h"
#include "survey/capacity_figures.h"
#include "survey/disk_census.h"
#include "survey/drive_context.h"

namespace screen_test {

// A console on a fake platform over dos, as the driver leaves it for the
// tale: the page frame drawn, colour 2 in force.
class FramedPage {
 public:
  explicit FramedPage(pc::Dos& dos) : platform(dos), console(platform.pc()) {
    console.StartUp();
    console.Clear();
    console.SetColour(2, 0, 0);
    vq::DrawDoubleFrame(console, vq::BoxSpec{4, 22, 1, 79});
    frame = platform.screen.cells();
  }

  fake::FakePlatform platform;
  vq::Console console;
  // The screen with the frame alone.
  Cells frame{};
};

class PageTest : public ::testing::Test {
 protected:
  void SetActiveDrive(const std::string& text) { EXPECT_TRUE(drive.active_drive.Assign(text)); }
  void SetCapacity(double total_bytes, double cluster_bytes, double free_bytes) {
    capacity.total_bytes = total_bytes;
    capacity.cluster_bytes = cluster_bytes;
    capacity.free_bytes = free_bytes;
  }
  const Cells& screen() const { return platform.screen.cells(); }

  fake::EmptyDos dos;
  FramedPage framed{dos};
  fake::FakePlatform& platform = framed.platform;
  vq::Console& console = framed.console;
  const Cells& frame = framed.frame;
  vq::DriveContext drive;
  vq::DiskCensus census;
  vq::CapacityFigures capacity;
};

}  // namespace screen_test
