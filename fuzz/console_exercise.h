// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The console driven by an arbitrary script of its operations: texts of
// any bytes, colours, positions, frames, numbers, keys, directory changes,
// pauses, the time of day. Only the error stop (or the end of redirected
// input) may end the program; whatever it is fed, the cursor stays on the
// screen and no operation reaches beyond the cells. After every operation
// the terminal renderer draws the screen, as the terminal build does, and
// what it sends must be safe for a terminal.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "byte_stream.h"
#include "host/terminal/glyph_table.h"
#include "host/terminal/renderer.h"
#include "terminal_bytes.h"
#include "screen/console.h"
#include "screen/error_stop.h"
#include "screen/frames.h"
#include "screen/keyboard_wait.h"
#include "support/fake_pc.h"
#include "tale/group_digits.h"

namespace fuzz {

inline void ExerciseConsole(const uint8_t* data, size_t size) {
  auto check = [](bool condition, const char* what) {
    if (!condition) throw std::logic_error(what);
  };
  ByteStream input(data, size);
  fake::EmptyDos dos;  // its directory change answers as the script says
  fake::FakePlatform platform(dos);
  platform.max_key_waits = 1 << 20;
  constexpr uint16_t kVersions[] = {0x0500, 0x0314, 0x020A, 0x0200, 0x0100};
  uint8_t setup = input.Byte();
  platform.process.set_stdin_redirected(setup & 1);
  platform.process.set_stdout_redirected(setup & 2);
  platform.process.set_version(kVersions[(setup >> 2) % 5]);
  platform.process.set_tail(std::string(input.Text(160)));
  platform.process.set_stdin(std::string(input.Text(8)));
  platform.screen.SetCursor(input.Byte() % 25 + 1, input.Byte() % 80 + 1);
  vq::Console console(platform.pc());
  uint8_t look = input.Byte();

  static const host::GlyphTable kAscii = host::GlyphsForCodeset("ANSI_X3.4-1968");
  host::RenderOptions options;
  // Bits 0 and 6: 16, no, 8 or 256 colours; bit 7: a terminal that can
  // neither hide the cursor nor switch autowrap off, where the last cell scrolls.
  constexpr int kColours[] = {16, 0, 8, 256};
  options.terminal.colours = kColours[(look & 1) | (look >> 5 & 2)];
  if (look & 0x80) {
    options.terminal.hide_cursor = options.terminal.autowrap_off = false;
    options.terminal.last_cell_scrolls = true;
  }
  options.blink = static_cast<host::BlinkMode>((look >> 1) % 3);
  options.glyphs = (look & 8) ? &kAscii : nullptr;
  options.rows = (look & 16) ? pc::kScreenRows - 1 : pc::kScreenRows;
  host::TerminalView view;
  auto render = [&] {
    options.blink_shown = !options.blink_shown;
    std::string bytes = host::RenderFrame(view, platform.screen, options);
    if (const char* fault = UnsafeTerminalBytes(bytes, options.glyphs != nullptr)) {
      throw std::logic_error(fault);
    }
  };
  // Every frame drawn as the terminal build draws them is slow under the
  // fuzzer's instrumentation; some scripts ask for it, all get the last.
  if (look & 0x20) platform.screen.set_listener([&](const host::ScreenModel&) { render(); });

  auto in_range = [&](int modulus, int low) { return static_cast<int16_t>(input.Word() % modulus + low); };
  platform.Run([&] {
    console.StartUp();
    while (!input.empty()) {
      switch (input.Byte() % 24) {
        case 0:
          console.Clear();
          break;
        case 1:
          console.MoveTo(input.Signed(), input.Signed());
          break;
        case 2: {
          int16_t row = in_range(25, 1);
          console.MoveTo(row, in_range(80, 1));
          break;
        }
        case 3:
          console.SetColour(input.Signed());
          break;
        case 4: {
          int16_t foreground = input.Signed();
          console.SetColour(foreground, input.Signed());
          break;
        }
        case 5: {
          int16_t foreground = input.Signed();
          int16_t background = input.Signed();
          console.SetColour(foreground, background, input.Signed());
          break;
        }
        case 6: {
          int16_t foreground = in_range(32, 0);
          console.SetColour(foreground, in_range(16, 0), in_range(16, 0));
          break;
        }
        case 7:
          console.Write(input.Text(400));
          break;
        case 8:
          console.WriteLine(input.Text(400));
          break;
        case 9:
          console.WriteInteger(static_cast<int32_t>(input.Long()));
          break;
        case 10: {
          platform.keyboard.Press(input.Word());
          vq::KeyText key = console.PollKey();
          check(key.Length() <= 2, "a key of more than two characters");
          break;
        }
        case 11: {
          vq::NumberString number = vq::NumberText(input.Double());
          check(number.Length() >= 2 && (number[0] == ' ' || number[0] == '-'),
                "a number text without its sign");
          vq::GroupDigits(number);
          break;
        }
        case 12:
          vq::TextAsDouble(console, input.Text(16));
          break;
        case 13: {
          console.SeedRandom(input.Double());
          float random = console.Random();
          check(random >= 0 && random < 1, "a random number out of [0, 1)");
          console.RandomWhole(input.Signed());
          break;
        }
        case 14:
        case 15: {
          vq::BoxSpec box{input.Signed(), input.Signed(), input.Signed(), input.Signed()};
          if (input.Byte() & 1) {
            vq::DrawSingleFrame(console, box);
          } else {
            vq::DrawDoubleFrame(console, box);
          }
          break;
        }
        case 16: {
          vq::BoxSpec box{in_range(25, 1), in_range(25, 1), in_range(80, 1), in_range(80, 1)};
          vq::DrawDoubleFrame(console, box);
          break;
        }
        case 17: {
          constexpr uint16_t kResults[] = {0, pc::kPathNotFound, pc::kAccessDenied, 2, 15};
          dos.change_result = kResults[input.Byte() % 5];
          console.ChangeDirectory(input.Text(80));
          break;
        }
        case 18: {
          pc::TimeOfDay time{input.Byte(), input.Byte(), input.Byte(), input.Byte()};
          platform.clock.set_time(time);
          check(console.TimeText().Length() == 8, "a time text not of eight characters");
          break;
        }
        case 19: {
          int16_t ticks = static_cast<int16_t>(input.Byte());
          vq::WaitTicks(console, ticks);
          break;
        }
        case 20:
          // Either end of the wait is one the exercise goes on from.
          (void)vq::WaitForKey(console);
          break;
        case 21: {
          int16_t number = input.Signed();
          vq::ErrorStop(console, number, input.Word());
        }
        case 22:
          platform.clock.Advance(input.Long());
          break;
        case 23:
          console.WriteLine("");
          break;
      }
      check(console.Row() >= 1 && console.Row() <= pc::kScreenRows, "the cursor row left the screen");
      check(console.Column() >= 1 && console.Column() <= pc::kScreenColumns + 1,
            "the cursor column left the screen");
      check(!platform.screen.cursor_visible(), "the cursor mark shown during the run");
    }
    console.EndProgram(0);
  });
  render();
  view = host::TerminalView();
  render();
}

}  // namespace fuzz
