// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Whole runs of the program in-process with the real terminal renderer, its
// bytes fed to a terminal emulator (libvterm): at every moment the program
// waits (each pause tick, each key wait) and at the end, the emulated screen
// must show what the program's cell model holds: glyphs, colours, blinking,
// the cursor. With 16 colours, 256, 8 (the dark ones standing for the
// bright), none (NO_COLOR, or a terminal without them), with the terminal's
// blinking, with the program's own (both halves), with blinking off, for
// terminals that cannot hide the cursor or switch autowrap off, and for
// terminals whose locale is ASCII or Latin-1.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/events/blinking_clock.h"
#include "host/charset/cp437.h"
#include "host/terminal/glyph_table.h"
#include "host/kernel/host_dos.h"
#include "host/terminal/display.h"
#include "host/terminal/renderer.h"
#include "support/fake_pc.h"
#include "support/screen_picture.h"
#include "tale/driver.h"
#include "vterm_screen.h"

namespace {

namespace fs = std::filesystem;
using host::BlinkMode;
using host::TerminalCapabilities;

// A drive with something of every kind to tell: files, a hidden one, a
// read-only one, villages, a hidden village.
class DriveFolder {
 public:
  DriveFolder() {
    char name[] = "/tmp/vq-vterm-XXXXXX";
    path_ = mkdtemp(name);
    for (const char* file : {"README.TXT", "GAME.EXE", ".SECRET", "LOCKED.DAT"}) {
      std::ofstream(path_ / file) << std::string(1234, 'x');
    }
    chmod((path_ / "LOCKED.DAT").c_str(), 0444);
    fs::create_directory(path_ / "VILLAGE");
    fs::create_directory(path_ / ".FOREST");
  }
  ~DriveFolder() { fs::remove_all(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// How the terminal is set up for one run.
struct Variant {
  const char* name;
  TerminalCapabilities terminal;
  BlinkMode blink;
  const char* codeset;  // nullptr: UTF-8
};

constexpr TerminalCapabilities kColours16 = host::kXtermSubset;
constexpr TerminalCapabilities kColours256{256, true, true, true, false};
constexpr TerminalCapabilities kColours8{8, true, true, true, false};  // xterm's own entry
constexpr TerminalCapabilities kNoColours{0, true, true, true, false};  // NO_COLOR
constexpr TerminalCapabilities kVt100{0, false, true, true, false};
constexpr TerminalCapabilities kNoModes{8, false, false, true, false};
constexpr TerminalCapabilities kTmux{256, true, false, true, false};

const Variant kVariants[] = {
    {"colours, the terminal blinks", kColours16, BlinkMode::kTerminal, nullptr},
    {"256 colours", kColours256, BlinkMode::kTerminal, nullptr},
    {"8 colours", kColours8, BlinkMode::kTerminal, nullptr},
    {"8 colours, soft blinking", kColours8, BlinkMode::kSoft, nullptr},
    {"NO_COLOR", kNoColours, BlinkMode::kTerminal, nullptr},
    {"no colours and no hidden cursor (vt100)", kVt100, BlinkMode::kTerminal, nullptr},
    {"neither hidden cursor nor autowrap off", kNoModes, BlinkMode::kTerminal, nullptr},
    {"autowrap left on (tmux)", kTmux, BlinkMode::kTerminal, nullptr},
    {"soft blinking", kColours16, BlinkMode::kSoft, nullptr},
    {"soft blinking without colour", kNoColours, BlinkMode::kSoft, nullptr},
    {"blinking off", kColours16, BlinkMode::kOff, nullptr},
    {"an ASCII locale", kColours16, BlinkMode::kTerminal, "ANSI_X3.4-1968"},
    {"a Latin-1 locale", kColours16, BlinkMode::kSoft, "ISO-8859-1"},
};

// Where the terminal's character set lacks a glyph of the program's
// screens, what a user is to see instead.
char32_t StandIn(uint8_t character) {
  switch (character) {
    case 0xDA: case 0xBF: case 0xC0: case 0xD9:  // single frame corners
    case 0xC9: case 0xBB: case 0xC8: case 0xBC:  // double frame corners
      return U'+';
    case 0xC4: case 0xCD:
      return U'-';
    case 0xB3: case 0xBA:
      return U'|';
    case 0xF9: case 0xFA:  // the specks
      return U'.';
    default:
      return 0;
  }
}

// The PC's colour numbers in the terminal's palette order, as a terminal
// of so many colours shows them: with 8 the dark half stands for the
// bright, with none the terminal's default (-1) stays.
int PaletteOf(int pc_colour, int colours) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (colours < 8) return -1;
  return kAnsi[pc_colour & 7] + (colours >= 16 ? pc_colour & 8 : 0);
}

// Latin-1 bytes as the UTF-8 that the emulator reads.
std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) host::AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

class TerminalRun {
 public:
  explicit TerminalRun(const Variant& variant) : variant_(variant) {
    options_.terminal = variant.terminal;
    options_.blink = variant.blink;
    if (variant.codeset) {
      glyphs_ = host::GlyphsForCodeset(variant.codeset);
      options_.glyphs = &*glyphs_;
    }
  }

  void Go() {
    auto dos = host::MakeHostDos({{'C', folder_.path()}}, folder_.path());
    fake::FakePlatform platform(*dos);
    platform.clock.set_time(pc::TimeOfDay{21, 7, 33, 0});
    host::TerminalDisplay display(
        platform.screen, [this](std::string_view bytes) { Receive(bytes); }, options_);
    host::BlinkingClock clock(platform.clock, [&](bool shown) {
      display.SetBlinkShown(shown);
      shown_ = shown;
      Compare(platform.screen, "a wait");
    });
    int idles_in_key_wait = 0;
    platform.clock.set_on_key_wait([&] {
      if (platform.keyboard.KeyPending()) return;
      // Long enough for both halves of a blink.
      if (++idles_in_key_wait < 2 * static_cast<int>(host::kBlinkHalfTicks) + 2) return;
      idles_in_key_wait = 0;
      ++key_waits_;
      CompareCursor(platform.screen);
      if (key_waits_ > 4) throw std::runtime_error("the program waited for more keys than a tale has");
      platform.keyboard.Press('x');
    });
    pc::Pc pc{platform.screen, platform.keyboard, clock, *dos, platform.process};
    int status = platform.Run([&] { vq::RunVolquill(pc); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(key_waits_, 2);
    Compare(platform.screen, "the end");
    CompareCursor(platform.screen);
    EXPECT_EQ(emulator_.cursor_visible(), !variant_.terminal.hide_cursor)
        << "the cursor is hidden while the program runs, where the terminal can";
    emulator_.Feed(host::LeaveModes(variant_.terminal));
    EXPECT_TRUE(emulator_.cursor_visible()) << "and shown again at the end";

    EXPECT_GT(comparisons_, 100);
    if (variant_.blink == BlinkMode::kSoft) {
      EXPECT_GT(hidden_blinks_seen_, 0) << "blinking cells were seen hidden";
      EXPECT_GT(shown_blinks_seen_, 0) << "blinking cells were seen shown";
    }
  }

 private:
  void Receive(std::string_view bytes) {
    // What the terminal cannot do never goes to it.
    if (!variant_.terminal.hide_cursor) {
      EXPECT_EQ(bytes.find("\x1b[?25"), bytes.npos);
    }
    if (!variant_.terminal.autowrap_off) {
      EXPECT_EQ(bytes.find("\x1b[?7"), bytes.npos);
    }
    for (char c : bytes) {
      auto byte = static_cast<unsigned char>(c);
      if (!variant_.codeset || stray_byte_) continue;
      // ASCII has nothing above 7Fh; Latin-1's C1 controls never go out.
      bool ascii = std::string_view(variant_.codeset) == "ANSI_X3.4-1968";
      stray_byte_ = ascii ? byte >= 0x80 : byte >= 0x80 && byte < 0xA0;
      EXPECT_FALSE(stray_byte_) << "byte " << int{byte} << " went to the terminal";
    }
    if (variant_.codeset && std::string_view(variant_.codeset) == "ISO-8859-1") {
      emulator_.Feed(Latin1ToUtf8(bytes));
    } else {
      emulator_.Feed(bytes);
    }
  }

  // The glyph the terminal is to show for a character of the model.
  char32_t WantedGlyph(uint8_t character) const {
    char32_t glyph = host::Cp437ToUnicode(character);
    if (!variant_.codeset || glyph < 0x80) return glyph;
    bool latin1 = std::string_view(variant_.codeset) == "ISO-8859-1";
    if (latin1 && glyph <= 0xFF) return glyph;
    char32_t stand_in = StandIn(character);
    if (stand_in == 0) ADD_FAILURE() << "no stand-in known for character " << int{character};
    return stand_in;
  }

  void Compare(const host::ScreenModel& model, const char* when) {
    ++comparisons_;
    int differences = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        pc::Cell cell = model.at(row, column);
        vterm_test::ShownCell shown = emulator_.At(row, column);
        bool blinking = (cell.attribute & 0x80) != 0;
        char32_t glyph = WantedGlyph(cell.character);
        if (blinking && glyph != U' ' && variant_.blink == BlinkMode::kSoft) {
          ++(shown_ ? shown_blinks_seen_ : hidden_blinks_seen_);
          if (!shown_) glyph = U' ';
        }
        int background = PaletteOf((cell.attribute >> 4) & 7, variant_.terminal.colours);
        int foreground = PaletteOf(cell.attribute & 15, variant_.terminal.colours);
        bool blink = blinking && variant_.blink == BlinkMode::kTerminal;
        // A blank shows only its background.
        bool same = shown.glyph == glyph && shown.background == background && !shown.other &&
                    (glyph == U' ' || (shown.foreground == foreground && shown.blink == blink));
        if (!same && ++differences <= 5) {
          ADD_FAILURE() << "at " << when << ", row " << row << " column " << column
                        << ": the terminal shows U+" << std::hex << uint32_t{shown.glyph}
                        << " fg " << std::dec << shown.foreground << " bg " << shown.background
                        << " blink " << shown.blink << "; the model has character "
                        << int{cell.character} << " attribute " << std::hex
                        << int{cell.attribute};
        }
      }
    }
    if (differences > 0) {
      FAIL() << differences << " cells differ at " << when << "; the terminal shows:\n"
             << emulator_.Glyphs() << "the model holds:\n"
             << screen_test::Glyphs(model.cells()) << screen_test::HexAttributes(model.cells());
    }
  }

  void CompareCursor(const host::ScreenModel& model) {
    int row = 0, column = 0;
    emulator_.Cursor(row, column);
    EXPECT_EQ(row, model.cursor_row());
    EXPECT_EQ(column, model.cursor_column());
  }

  const Variant& variant_;
  DriveFolder folder_;
  host::RenderOptions options_;
  std::optional<host::GlyphTable> glyphs_;
  vterm_test::Emulator emulator_;
  bool shown_ = true;
  bool stray_byte_ = false;
  int comparisons_ = 0;
  int key_waits_ = 0;
  int shown_blinks_seen_ = 0;
  int hidden_blinks_seen_ = 0;
};

TEST(WholeRunOnATerminal, TheEmulatedScreenIsTheModelAtEveryWait) {
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    TerminalRun run(variant);
    run.Go();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
