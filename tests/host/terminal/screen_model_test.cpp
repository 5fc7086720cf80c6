// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/screen_model.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenModel, TeletypeKeepsAttributesAndScrollsAllRowsAtTheBottom) {
  host::ScreenModel screen;
  screen.WriteCell(25, 1, {'z', 0x1E});
  screen.WriteCell(1, 1, {'a', 0x4F});
  screen.SetCursor(25, 1);
  screen.Teletype('Q');
  EXPECT_EQ(screen.at(25, 1), (pc::Cell{'Q', 0x1E}));
  screen.Teletype('\r');
  screen.Teletype('\n');
  EXPECT_EQ(screen.at(24, 1), (pc::Cell{'Q', 0x1E}));
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_column(), 1);
}

}  // namespace

namespace {

TEST(ScreenModel, CountsFullClearsWithTheirAttribute) {
  struct {
    int top, bottom;
    bool full;
  } cases[] = {{1, 25, true}, {0, 30, true}, {1, 24, false}, {2, 25, false}, {5, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom);
    host::ScreenModel screen;
    screen.BlankRows(c.top, c.bottom, 0x4F);
    EXPECT_EQ(screen.full_clears(), c.full ? 1 : 0);
    EXPECT_EQ(screen.full_clear_attribute(), c.full ? 0x4F : 0x07);
  }
}

}  // namespace
