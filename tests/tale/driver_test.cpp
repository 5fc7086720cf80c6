// The whole program run in-process: the title screen as it stands at the
// first key wait and the closing screen at the end, cell by cell; the
// pause before the active drive; the end's status and what it gives back.
#include <gtest/gtest.h>

#include <string>

#include "screen/screen_picture.h"
#include "support/fake_pc.h"
#include "tale/driver.h"

namespace {

using picture::Legend;
using picture::Picture;

std::string Repeat(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

struct WholeRun {
  fake::EmptyDos dos;
  fake::FakePlatform platform{dos};
  int status = -1;

  void Go() {
    status = platform.Run([&] { vq::RunVolquill(platform.pc()); });
  }
};

TEST(Driver, TitleScreenAtTheFirstKeyWait) {
  WholeRun run;
  run.Go();
  ASSERT_GE(run.platform.key_waits.size(), 1u);
  const fake::Snapshot& shot = run.platform.key_waits[0];

  const std::string single = Repeat("─", 13);
  const std::string middle = Repeat("─", 27);
  const std::string right = Repeat("─", 21);
  const std::string page = Repeat("═", 77);
  Picture want;
  want.characters = {
      "┌" + single + "┐ ┌" + middle + "┐           ┌" + right + "┐",
      "│ Realm Quill │ │ By: Hollowmere  Software  │" + std::string(11, ' ') + "│ Active Drive:  C:   │",
      "└" + single + "┘ └" + middle + "┘           └" + right + "┘",
      "╔" + page + "╗",
  };
  for (int row = 5; row <= 21; ++row) want.characters.push_back("║" + std::string(77, ' ') + "║");
  want.characters.push_back("╚" + page + "╝");
  // g green (2), G light green (10), . grey (7)
  want.attributes = {
      std::string(15, 'g') + "." + std::string(29, 'g') + std::string(11, '.') + std::string(23, 'g'),
      "g." + std::string(11, 'G') + ".g.g." + "gggg" + std::string(10, 'G') + std::string(10, 'g') +
          "..g" + std::string(11, '.') + "g." + std::string(15, 'g') + "GG...g",
      std::string(48, 'g') + std::string(8, '.') + std::string(23, 'g'),
      std::string(79, 'g'),
      "g" + std::string(77, '.') + "g",
  };
  for (int row = 6; row <= 21; ++row) {
    std::string line = "ggg" + std::string(75, '.') + "g";
    // The wait line was erased with green blanks.
    if (row == 11) line = std::string(79, 'g');
    want.attributes.push_back(line);
  }
  want.attributes.push_back(std::string(79, 'g'));
  want.attributes.push_back("ggg");
  const std::vector<Legend> legend = {{'.', 0x07}, {'g', 0x02}, {'G', 0x0A}};
  EXPECT_SCREEN(shot.cells, want, legend);
  EXPECT_EQ(shot.cursor_row, 22);
  EXPECT_EQ(shot.cursor_column, 79);
  // The two-second pause came before the key wait: 36 ticks.
  EXPECT_EQ(shot.ticks, 36u);
}

TEST(Driver, ClosingScreenAtTheEnd) {
  WholeRun run;
  run.Go();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.platform.key_waits.size(), 2u);
  Picture want;
  want.characters = {
      "",
      "Thanks for trying Hollowmere!",
      "Call our support BBS ORVA at: (555) 555-0142!",
  };
  // r red (4), W bright white (15); the clear was in red too.
  want.attributes = {
      "",
      std::string(18, 'r') + std::string(10, 'W') + "r",
      std::string(21, 'r') + "WWWW" + "rrrrrr" + "WWW" + "rr" + "WWW" + "r" + "WWWW" + "r",
  };
  const std::vector<Legend> legend = {{'r', 0x04}, {'W', 0x0F}};
  EXPECT_SCREEN(run.platform.screen.cells(), want, legend);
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
  uint32_t ticks = 0;
  std::string wait_line;
  uint8_t wait_line_attribute = 0;
  run.platform.screen.set_listener([&](const host::ScreenModel& screen) {
    if (ticks == 0 && screen.RowBytes(2, 59, 75) == "Active Drive:  C:") {
      ticks = run.platform.clock.Ticks();
      wait_line = screen.RowBytes(11, 11, 67);
      wait_line_attribute = screen.at(11, 40).attribute;
    }
  });
  run.Go();
  EXPECT_EQ(ticks, 36u);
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
