// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/events/blinking_clock.h"
#include "host/terminal/display.h"
#include "support/fake_pc.h"

namespace {

TEST(SoftBlink, EightTicksShownThenEightHidden) {
  struct {
    uint32_t ticks;
    bool shown;
  } cases[] = {{0, true}, {7, true}, {8, false}, {15, false}, {16, true}, {31, false}, {1573039, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(host::BlinkShownAt(c.ticks), c.shown);
  }
}

TEST(SoftBlink, EveryWaitFirstSetsTheHalfOfItsTick) {
  fake::VirtualClock ticks;
  std::vector<bool> halves;
  host::BlinkingClock clock(ticks, [&halves](bool shown) { halves.push_back(shown); });
  ticks.set_ticks(6);
  for (int i = 0; i < 4; ++i) clock.Idle(pc::Waiting::kTick, 1);
  EXPECT_EQ(halves, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(clock.Ticks(), 10u);
}

struct Sink {
  std::vector<std::string> frames;
};

TEST(SoftBlink, TheDisplaySendsTheBlinkingCellsAtEachChangeOfHalf) {
  host::ScreenModel screen;
  host::RenderOptions options;
  options.blink = host::BlinkMode::kSoft;
  Sink sink;
  host::TerminalDisplay display(
      screen, [&sink](std::string_view bytes) { sink.frames.emplace_back(bytes); }, options);
  screen.WriteCell(21, 71, {'P', 0x8A});
  screen.WriteCell(21, 1, {'s', 0x0A});
  screen.Present();
  sink.frames.clear();

  display.SetBlinkShown(true);  // no change
  display.SetBlinkShown(false);
  display.SetBlinkShown(false);
  display.SetBlinkShown(true);
  EXPECT_EQ(sink.frames, (std::vector<std::string>{"\x1b[21;71H \x1b[H", "\x1b[21;71HP\x1b[H"}));

  // A redraw keeps the half it is in.
  display.SetBlinkShown(false);
  sink.frames.clear();
  display.Redraw(options);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].find('P'), std::string::npos) << sink.frames[0];
}

TEST(SoftBlink, OtherModesIgnoreTheHalves) {
  host::ScreenModel screen;
  Sink sink;
  host::TerminalDisplay display(
      screen, [&sink](std::string_view bytes) { sink.frames.emplace_back(bytes); }, {});
  screen.WriteCell(1, 1, {'P', 0x8A});
  screen.Present();
  sink.frames.clear();
  display.SetBlinkShown(false);
  EXPECT_TRUE(sink.frames.empty());
}

}  // namespace
