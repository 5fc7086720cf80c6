// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The whole program run in-process over the simplest DOS: page one at the
// first key wait and the closing screen at the end, cell by cell; the
// pause before the active drive; the end's status and what it gives back;
// the runs with redirected input and output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../run/tale_screens.h"
#include "support/fake_pc.h"
#include "tale/driver.h"

namespace {

struct WholeRun {
  fake::EmptyDos dos;
  fake::FakePlatform platform{dos};
  int status = -1;

  void Go() {
    status = platform.Run([&] { vq::RunVolquill(platform.pc()); });
  }
};

// The first key wait comes after page one, told under the banner in the
// page frame; for this DOS's empty root every count is 0.
TEST(Driver, PageOneUnderTheBannerAtTheFirstKeyWait) {
  WholeRun run;
  run.Go();
  ASSERT_GE(run.platform.key_waits.size(), 1u);
  const fake::Snapshot& shot = run.platform.key_waits[0];
  run_test::Tale tale;
  tale.total_bytes = "  2,048,000";
  tale.cluster_bytes = "  2,048";
  tale.free_bytes = "204,800";
  const run_test::Screens want = run_test::Expect(tale);
  EXPECT_TRUE(run_test::SameScreen(shot.cells, want.page_one));
  EXPECT_EQ(shot.cursor_row, 22);
  EXPECT_EQ(shot.cursor_column, 1);
  // The opening screen's five seconds and the title's two: 90 + 36 ticks.
  EXPECT_EQ(shot.ticks, 126u);
}

TEST(Driver, ClosingScreenAtTheEnd) {
  WholeRun run;
  run.Go();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.platform.key_waits.size(), 2u);
  EXPECT_TRUE(run_test::SameScreen(run.platform.screen.cells(), run_test::Expect({}).closing));
  // The board's number as the closing screen shows it to the user.
  EXPECT_EQ(run.platform.screen.RowBytes(3, 1, 45), "Call our support BBS ORVA at: (555) 555-0142!");
  EXPECT_EQ(run.platform.screen.cursor_row(), 5);
  EXPECT_EQ(run.platform.screen.cursor_column(), 1);
  EXPECT_TRUE(run.platform.screen.cursor_visible());
  EXPECT_EQ(run.dos.handler(), nullptr);
  EXPECT_TRUE(run.platform.process.BreakChecking());
}

// The active drive is written only after the two-second pause, while the
// wait line still blinks on row 11.
TEST(Driver, TheActiveDriveComesAfterThePause) {
  WholeRun run;
  int64_t banner = -1;
  int64_t ticks = -1;
  std::string wait_line;
  uint8_t wait_line_attribute = 0;
  run.platform.screen.set_listener([&](const host::ScreenModel& screen) {
    if (banner < 0 && screen.RowBytes(2, 3, 13) == "Realm Quill") banner = run.platform.clock.Ticks();
    if (ticks < 0 && screen.RowBytes(2, 59, 75) == "Active Drive:  C:") {
      ticks = run.platform.clock.Ticks();
      wait_line = screen.RowBytes(11, 11, 67);
      wait_line_attribute = screen.at(11, 40).attribute;
    }
  });
  run.Go();
  ASSERT_GE(banner, 0);
  EXPECT_EQ(ticks - banner, 36);
  EXPECT_EQ(wait_line, "Please wait while I scan the 'book' I'm going to read....");
  EXPECT_EQ(wait_line_attribute, 0x87);
}

TEST(Driver, RedirectedInputEndingEndsTheProgramNormally) {
  WholeRun run;
  run.platform.process.set_stdin_redirected(true);
  run.Go();
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.platform.key_waits.empty());
  // It ended at the first key wait: the closing screen never came.
  EXPECT_EQ(run.platform.screen.RowBytes(1, 1, 1), "\xDA");
  EXPECT_TRUE(run.platform.screen.cursor_visible());
}

TEST(Driver, RedirectedOutputCarriesTheTextWithCrLf) {
  WholeRun run;
  run.platform.process.set_stdout_redirected(true);
  run.Go();
  EXPECT_EQ(run.status, 0);
  const std::string& out = run.platform.process.stdout_bytes();
  EXPECT_NE(out.find("Realm Quill\r\n"), std::string::npos);
  EXPECT_NE(out.find("Please wait while I scan the 'book' I'm going to read....\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("Active Drive:  C:\r\n"), std::string::npos);
  const std::string closing =
      "Thanks for trying Hollowmere!\r\nCall our support BBS ORVA at: (555) 555-0142!\r\n\r\n";
  EXPECT_EQ(out.substr(out.size() - closing.size()), closing);
  for (size_t i = out.find('\n'); i != std::string::npos; i = out.find('\n', i + 1)) {
    ASSERT_EQ(out[i - 1], '\r') << "a bare line feed at " << i;
  }
}

}  // namespace
