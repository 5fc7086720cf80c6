// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/terminal_session.h"

#include <gtest/gtest.h>

namespace {

TEST(Terminal, NeedsEightyColumnsAndTwentyFourRows) {
  struct {
    host::TerminalSize size;
    bool enough;
  } cases[] = {
      {{25, 80}, true},  {{24, 80}, true},   {{60, 200}, true},
      {{25, 79}, false}, {{23, 80}, false},  {{20, 60}, false},
      {{0, 0}, true},  // a terminal that cannot tell is taken at its word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.columns << "x" << c.size.rows);
    EXPECT_EQ(host::TerminalLargeEnough(c.size), c.enough);
  }
}

TEST(Terminal, TheRefusalNamesBothSizes) {
  EXPECT_EQ(host::TooSmallMessage({20, 60}),
            "volquill: the terminal is 60x20; it needs at least 80x24\n");
}

}  // namespace
