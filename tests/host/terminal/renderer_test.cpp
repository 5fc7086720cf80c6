// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/charset/utf8_decoder.h"

namespace {

using host::RenderFrame;
using host::RenderOptions;
using host::ScreenModel;
using host::TerminalView;

// Escapes shown readably in failure messages.
std::string Visible(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\x1b') {
      out += "\\e";
    } else if (c == '\a') {
      out += "\\a";
    } else {
      out += c;
    }
  }
  return out;
}

constexpr char kStart[] = "\x1b[?25l\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[H";

// The terminal after the first frame of a fresh model.
struct Shown {
  explicit Shown(RenderOptions options = {}) : options(options) {
    first_frame = RenderFrame(view, model, options);
  }
  ScreenModel model;
  TerminalView view;
  RenderOptions options;
  std::string first_frame;
};

TEST(TerminalRenderer, FirstFrameTakesTheModesAndClearsTheWindow) {
  EXPECT_EQ(Visible(Shown().first_frame), Visible(kStart));
  RenderOptions plain;
  plain.terminal.colours = 0;
  EXPECT_EQ(Visible(Shown(plain).first_frame), Visible("\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J\x1b[H"));
}

struct Case {
  const char* name;
  std::function<void(ScreenModel&)> change;
  std::string want;
};

const Case kCases[] = {
    {"nothing changed sends nothing", [](ScreenModel&) {}, ""},
    {"one cell: colour, glyph, cursor back",
     [](ScreenModel& m) { m.WriteCell(1, 1, {'A', 0x1E}); }, "\x1b[93;44mA\x1b[H"},
    {"the PC's colour order, bright as 90-97, never bold",
     [](ScreenModel& m) {
       m.WriteCell(2, 1, {'b', 0x01});
       m.WriteCell(2, 2, {'r', 0x04});
       m.WriteCell(2, 3, {'B', 0x09});
       m.WriteCell(2, 4, {'R', 0x0C});
       m.WriteCell(2, 5, {'c', 0x03});
       m.WriteCell(2, 6, {'y', 0x06});
       m.WriteCell(2, 7, {'k', 0x70});
       m.WriteCell(2, 8, {'W', 0x0F});
     },
     "\x1b[2H\x1b[34mb\x1b[31mr\x1b[94mB\x1b[91mR\x1b[36mc\x1b[33my\x1b[30;47mk\x1b[97;40mW\x1b[H"},
    {"blinking is SGR 5, its end SGR 25",
     [](ScreenModel& m) {
       m.WriteCell(1, 1, {'x', 0x82});
       m.WriteCell(1, 2, {'y', 0x02});
     },
     "\x1b[32;5mx\x1b[25my\x1b[H"},
    {"control bytes in cells go as glyphs",
     [](ScreenModel& m) {
       m.WriteCell(1, 1, {0x1B, 7});
       m.WriteCell(1, 2, {0x07, 7});
       m.WriteCell(1, 3, {0x9B, 7});
       m.WriteCell(1, 4, {0x00, 0x17});
     },
     "\xE2\x86\x90\xE2\x80\xA2\xC2\xA2\x1b[44m \x1b[H"},
    {"only changed cells; a gap is skipped on the row",
     [](ScreenModel& m) {
       m.WriteCell(3, 5, {'x', 7});
       m.WriteCell(3, 6, {'y', 7});
       m.WriteCell(3, 10, {'z', 7});
       m.WriteCell(3, 12, {'w', 7});
       m.WriteCell(4, 2, {'v', 7});
     },
     "\x1b[3;5Hxy\x1b[3Cz\x1b[Cw\x1b[4;2Hv\x1b[H"},
    {"the cursor goes where the model's is",
     [](ScreenModel& m) {
       m.WriteCell(7, 7, {'q', 7});
       m.SetCursor(5, 1);
     },
     "\x1b[7;7Hq\x1b[5H"},
    {"the cursor alone",
     [](ScreenModel& m) { m.SetCursor(12, 40); }, "\x1b[12;40H"},
    {"a blank looks the same in any foreground and blinking",
     [](ScreenModel& m) {
       m.WriteCell(1, 1, {' ', 0x8A});
       m.WriteCell(1, 2, {0x00, 0x0C});
     },
     ""},
    {"a blank in another background changes only the background",
     [](ScreenModel& m) { m.BlankRows(3, 3, 0x4E); },
     "\x1b[3H\x1b[41m" + std::string(80, ' ') + "\x1b[H"},
    {"column 80 leaves the cursor unknown: the next cell is placed",
     [](ScreenModel& m) {
       m.WriteCell(1, 80, {'E', 7});
       m.WriteCell(2, 1, {'F', 7});
     },
     "\x1b[79CE\x1b[2HF\x1b[H"},
    {"a full clear blanks the window in its background",
     [](ScreenModel& m) { m.BlankRows(1, 25, 0x1F); }, "\x1b[44m\x1b[2J"},
    {"a full clear and writes in one frame",
     [](ScreenModel& m) {
       m.WriteCell(9, 9, {'o', 7});
       m.BlankRows(1, 25, 0x07);
       m.WriteCell(2, 3, {'Z', 7});
     },
     "\x1b[2J\x1b[2;3HZ\x1b[H"},
    {"blanking rows 1 to 24 is no full clear",
     [](ScreenModel& m) {
       m.WriteCell(1, 1, {'a', 7});
       m.BlankRows(1, 24, 0x17);
     },
     [] {
       std::string want = "\x1b[44m";
       for (int row = 1; row <= 24; ++row) {
         want += row == 1 ? "" : "\x1b[" + std::to_string(row) + "H";
         want += std::string(80, ' ');
       }
       return want + "\x1b[H";
     }()},
};

TEST(TerminalRenderer, SendsWhatChanged) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Shown shown;
    c.change(shown.model);
    EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, shown.options)), Visible(c.want));
    // The view now matches: a second frame sends nothing.
    EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, shown.options)), "");
  }
}

TEST(TerminalRenderer, WithoutColourOnlyBlinkingIsSent) {
  RenderOptions plain;
  plain.terminal.colours = 0;
  Shown shown(plain);
  shown.model.WriteCell(1, 1, {'x', 0x9E});
  shown.model.WriteCell(1, 2, {'y', 0x1E});
  shown.model.WriteCell(1, 3, {'z', 0x42});
  EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, plain)),
            Visible("\x1b[5mx\x1b[0myz\x1b[H"));
  shown.model.BlankRows(1, 25, 0x1F);
  EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, plain)), Visible("\x1b[2J"));
}

TEST(TerminalRenderer, ATerminalOf24RowsGetsNoRow25) {
  RenderOptions short_terminal;
  short_terminal.rows = 24;
  Shown shown(short_terminal);
  shown.model.WriteCell(25, 1, {'x', 7});
  shown.model.WriteCell(24, 80, {'y', 7});
  shown.model.SetCursor(25, 5);
  EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, short_terminal)),
            Visible("\x1b[24;80Hy\x1b[24;5H"));
}

TEST(TerminalRenderer, RedrawSendsEverythingInTheLastClearsBackground) {
  Shown shown;
  shown.model.BlankRows(1, 25, 0x17);
  shown.model.WriteCell(2, 2, {'a', 0x1A});
  shown.model.WriteCell(2, 3, {'b', 0x9A});
  shown.model.SetCursor(3, 1);
  RenderFrame(shown.view, shown.model, shown.options);
  shown.view.known = false;
  EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, shown.options)),
            Visible("\x1b[?25l\x1b[?7l\x1b[0;37;44m\x1b[2J\x1b[2;2H\x1b[92ma\x1b[5mb\x1b[3H"));
}

// Whatever the cells hold, the terminal gets no control code but the
// escape sequences of the renderer itself (CSI with digits, ";" and "?").
TEST(TerminalRenderer, NoCellByteEverDrivesTheTerminal) {
  Shown shown;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      int n = (row - 1) * 80 + column - 1;
      shown.model.WriteCell(row, column, {static_cast<uint8_t>(n % 256), static_cast<uint8_t>(n / 7)});
    }
  }
  std::string bytes = RenderFrame(shown.view, shown.model, shown.options);
  host::Utf8Decoder decoder;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char32_t code_point = 0;
    auto step = decoder.Feed(static_cast<uint8_t>(bytes[i]), code_point);
    ASSERT_NE(step, host::Utf8Decoder::Step::kInvalid) << "at byte " << i;
    ASSERT_NE(step, host::Utf8Decoder::Step::kInvalidAgain) << "at byte " << i;
    if (step != host::Utf8Decoder::Step::kCharacter) continue;
    ASSERT_FALSE(code_point >= 0x7F && code_point < 0xA0) << "C1 or DEL at byte " << i;
    if (code_point >= 0x20) continue;
    ASSERT_EQ(code_point, U'\x1b') << "control code at byte " << i;
    ASSERT_EQ(bytes[++i], '[');
    while (++i < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[i])) ||
                                  bytes[i] == ';' || bytes[i] == '?')) {
    }
    ASSERT_LT(i, bytes.size());
    ASSERT_NE(std::string("HCmJhl").find(bytes[i]), std::string::npos) << "final at " << i;
  }
}

}  // namespace

namespace {

RenderOptions Blinking(host::BlinkMode mode, bool shown = true) {
  RenderOptions options;
  options.blink = mode;
  options.blink_shown = shown;
  return options;
}

// A blinking "hi" on red and a steady "x" on black after it.
struct BlinkCase {
  const char* name;
  RenderOptions options;
  std::string want;
};

TEST(TerminalRenderer, BlinkingByTheTerminalByTheProgramOrNotAtAll) {
  const BlinkCase cases[] = {
      {"the terminal blinks", Blinking(host::BlinkMode::kTerminal),
       "\x1b[92;41;5mhi\x1b[40;25mx\x1b[H"},
      {"soft, shown half: steady glyphs", Blinking(host::BlinkMode::kSoft, true),
       "\x1b[92;41mhi\x1b[40mx\x1b[H"},
      {"soft, hidden half: blanks in the background", Blinking(host::BlinkMode::kSoft, false),
       "\x1b[41m  \x1b[92;40mx\x1b[H"},
      {"off: steady", Blinking(host::BlinkMode::kOff, false), "\x1b[92;41mhi\x1b[40mx\x1b[H"},
  };
  for (const BlinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Shown shown(c.options);
    shown.model.WriteCell(1, 1, {'h', 0xCA});
    shown.model.WriteCell(1, 2, {'i', 0xCA});
    shown.model.WriteCell(1, 3, {'x', 0x0A});
    EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, shown.options)), Visible(c.want));
  }
}

TEST(TerminalRenderer, ASoftBlinkSendsOnlyTheBlinkingCells) {
  Shown shown(Blinking(host::BlinkMode::kSoft, true));
  shown.model.WriteCell(3, 10, {'P', 0x8A});
  shown.model.WriteCell(3, 11, {'g', 0x8A});
  shown.model.WriteCell(3, 12, {' ', 0x8A});  // a blank blinks unseen
  shown.model.WriteCell(3, 13, {'1', 0x8A});
  shown.model.WriteCell(4, 1, {'s', 0x0E});
  RenderFrame(shown.view, shown.model, shown.options);

  shown.options.blink_shown = false;
  EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, shown.options)),
            Visible("\x1b[3;10H  \x1b[C \x1b[H"));
  shown.options.blink_shown = true;
  EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, shown.options)),
            Visible("\x1b[3;10H\x1b[92mPg\x1b[C1\x1b[H"));
}

TEST(TerminalRenderer, GlyphsGoInTheTablesCharacterSet) {
  host::GlyphTable ascii = host::GlyphsForCodeset("ANSI_X3.4-1968");
  RenderOptions options;
  options.glyphs = &ascii;
  Shown shown(options);
  const uint8_t row[] = {0xC9, 0xCD, 0xBB, 0xBA, 'Q', 0xFA, 0x1B};
  for (int i = 0; i < 7; ++i) shown.model.WriteCell(1, i + 1, {row[i], 7});
  EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, options)), "+-+|Q.<\\e[H");
}

}  // namespace

namespace {

using host::TerminalCapabilities;

TerminalCapabilities Terminal(int colours, bool hide_cursor, bool autowrap_off,
                              bool last_cell_scrolls = false) {
  return TerminalCapabilities{colours, hide_cursor, autowrap_off, true, last_cell_scrolls};
}

TEST(TerminalRenderer, TakesAndGivesBackOnlyTheModesTheTerminalHas) {
  struct {
    const char* name;
    TerminalCapabilities terminal;
    const char* enter;
    const char* leave;
  } const cases[] = {
      {"xterm's subset", host::kXtermSubset, "\x1b[?25l\x1b[?7l", "\x1b[0m\x1b[?7h\x1b[?25h"},
      {"no civis", Terminal(8, false, true), "\x1b[?7l", "\x1b[0m\x1b[?7h"},
      {"no rmam", Terminal(256, true, false), "\x1b[?25l", "\x1b[0m\x1b[?25h"},
      {"neither", Terminal(0, false, false), "", "\x1b[0m"},
  };
  EXPECT_EQ(host::EnterModes(host::kXtermSubset), host::kEnterModes);
  EXPECT_EQ(host::LeaveModes(host::kXtermSubset), host::kLeaveModes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Visible(host::EnterModes(c.terminal)), Visible(c.enter));
    EXPECT_EQ(Visible(host::LeaveModes(c.terminal)), Visible(c.leave));
    RenderOptions options;
    options.terminal = c.terminal;
    std::string pen = c.terminal.colours >= 8 ? "\x1b[0;37;40m" : "\x1b[0m";
    EXPECT_EQ(Visible(Shown(options).first_frame), Visible(c.enter + pen + "\x1b[2J\x1b[H"));
  }
}

// The SGR parameters in bytes, each sequence's in turn.
std::vector<int> SgrParameters(const std::string& bytes) {
  std::vector<int> parameters;
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    std::string list = bytes.substr(at + 2, end - at - 2);
    for (size_t from = 0; from <= list.size();) {
      size_t semicolon = std::min(list.find(';', from), list.size());
      parameters.push_back(semicolon == from ? 0 : std::stoi(list.substr(from, semicolon - from)));
      from = semicolon + 1;
    }
  }
  return parameters;
}

bool In(int code, int low, int high) { return code >= low && code <= high; }

TEST(TerminalRenderer, ColoursAsManyAsTheTerminalHasAndNeverBold) {
  struct {
    const char* name;
    int colours;
    // A yellow "A" on blue, then the same in bright yellow (which looks the
    // same where the bright colours fall back to the dark), then blinking.
    const char* yellow;
    const char* bright;
    const char* blinking;
    bool bright_codes;  // 90-97 appear
    bool colour_codes;  // 30-37 and 40-47 appear
  } const cases[] = {
      {"16 colours", 16, "\x1b[33;44mA\x1b[H", "\x1b[93mA\x1b[H", "\x1b[5mA\x1b[H", true, true},
      {"256 colours", 256, "\x1b[33;44mA\x1b[H", "\x1b[93mA\x1b[H", "\x1b[5mA\x1b[H", true, true},
      {"8 colours: the dark stand for the bright", 8, "\x1b[33;44mA\x1b[H", "", "\x1b[5mA\x1b[H",
       false, true},
      {"none", 0, "A\x1b[H", "", "\x1b[5mA\x1b[H", false, false},
      {"fewer than 8 are none", 2, "A\x1b[H", "", "\x1b[5mA\x1b[H", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderOptions options;
    options.terminal.colours = c.colours;
    Shown shown(options);
    shown.model.WriteCell(1, 1, {'A', 0x16});
    EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, options)), Visible(c.yellow));
    shown.model.WriteCell(1, 1, {'A', 0x1E});
    EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, options)), Visible(c.bright));
    shown.model.WriteCell(1, 1, {'A', 0x9E});
    EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, options)), Visible(c.blinking));

    // Every attribute there is, on a screen cleared in a bright colour.
    shown.model.BlankRows(1, 25, 0x7F);
    for (int n = 0; n < 256; ++n) shown.model.WriteCell(n / 80 + 2, n % 80 + 1, {'#', uint8_t(n)});
    shown.view.known = false;
    std::vector<int> codes = SgrParameters(RenderFrame(shown.view, shown.model, options));
    std::set<int> seen(codes.begin(), codes.end());
    for (int code : seen) {
      SCOPED_TRACE(code);
      bool colour = In(code, 30, 37) || In(code, 40, 47);
      EXPECT_TRUE(code == 0 || code == 5 || code == 25 || (colour && c.colour_codes) ||
                  (In(code, 90, 97) && c.bright_codes));
    }
    for (int code = 30; code <= 47; ++code) {
      if (code != 38 && code != 39) {
        EXPECT_EQ(seen.count(code), c.colour_codes ? 1u : 0u) << code;
      }
    }
    for (int code = 90; code <= 97; ++code) EXPECT_EQ(seen.count(code), c.bright_codes ? 1u : 0u) << code;
  }
}

TEST(TerminalRenderer, WhereTheLastCellWouldScrollItIsNeverWritten) {
  struct {
    const char* name;
    TerminalCapabilities terminal;
    int rows;
    const char* want;
  } const cases[] = {
      {"autowrap off", Terminal(16, true, true), 25, "\x1b[24;80Hw\x1b[25;79Hyz\x1b[H"},
      {"late wrap (xenl)", Terminal(16, true, false), 25, "\x1b[24;80Hw\x1b[25;79Hyz\x1b[H"},
      {"wraps at once", Terminal(16, true, false, true), 25, "\x1b[24;80Hw\x1b[25;79Hy\x1b[H"},
      {"wraps at once, 24 rows", Terminal(16, true, false, true), 24, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderOptions options;
    options.terminal = c.terminal;
    options.rows = c.rows;
    Shown shown(options);
    shown.model.WriteCell(24, 80, {'w', 7});
    shown.model.WriteCell(25, 79, {'y', 7});
    shown.model.WriteCell(25, 80, {'z', 7});
    EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, options)), Visible(c.want));
    EXPECT_EQ(Visible(RenderFrame(shown.view, shown.model, options)), "");
  }
}

// The renderer passes over rows unwritten since its last frame; a view made
// to walk every row each time must see exactly the same bytes, through
// writes, scrolls, clears of some rows and of all, teletype output and the
// halves of the soft blink.
TEST(TerminalRenderer, PassingOverUnwrittenRowsChangesNoByte) {
  std::mt19937 random(14);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  RenderOptions options = Blinking(host::BlinkMode::kSoft);
  ScreenModel model;
  TerminalView skipping, walking;
  for (int step = 0; step < 3000; ++step) {
    int top = 1 + below(pc::kScreenRows), bottom = std::min(pc::kScreenRows, top + below(4));
    switch (below(12)) {
      case 0: model.ScrollUp(top, bottom, static_cast<uint8_t>(below(256))); break;
      case 1: model.BlankRows(top, bottom, static_cast<uint8_t>(below(256))); break;
      case 2: model.BlankRows(1, pc::kScreenRows, 0x17); break;
      case 3: options.blink_shown = !options.blink_shown; break;
      case 4: model.Teletype(static_cast<uint8_t>("ab\r\n \xDB"[below(6)])); break;
      default:
        model.WriteCell(top, 1 + below(pc::kScreenColumns),
                        {static_cast<uint8_t>(" A\xC4\xDB"[below(4)]), static_cast<uint8_t>(below(256))});
    }
    if (below(3) != 0) continue;  // several changes to one frame, as the console makes them
    for (int row = 1; row <= pc::kScreenRows; ++row) walking.row_writes[row - 1] = ~model.row_writes(row);
    std::string skipped = RenderFrame(skipping, model, options);
    std::string walked = RenderFrame(walking, model, options);
    ASSERT_EQ(Visible(skipped), Visible(walked)) << "at step " << step;
  }
}

}  // namespace

