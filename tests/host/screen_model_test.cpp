#include "host/screen_model.h"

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
