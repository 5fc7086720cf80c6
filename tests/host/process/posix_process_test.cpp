// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/posix_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/diagnostics.h"
#include "host/stdout_text.h"

namespace {

TEST(RedirectedText, IsUtf8WithUnixLineEnds) {
  struct {
    std::string bytes;
    std::string want;
  } cases[] = {
      {"Once upon a time\r\n", "Once upon a time\n"},
      {"a\r\n\r\nb", "a\n\nb"},
      {"lone\rCR", "loneCR"},
      {"tab\there", "tab\there"},
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // a frame's top
      {"\x81", "\xC3\xBC"},
      {"\x1B[2J", "\xE2\x86\x90[2J"},      // an escape byte is its glyph
      {"\x07\x0C", "\xE2\x80\xA2\xE2\x99\x80"},
      {std::string("\x00\x7F\xFF", 3), " \xE2\x8C\x82\xC2\xA0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(host::RedirectedText(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                   static_cast<int>(c.bytes.size())),
              c.want);
  }
}

// In another locale the glyphs go in its character set, and those it
// lacks as the screen's ASCII stand-ins (the C locale: all outside ASCII).
TEST(RedirectedText, FollowsTheLocalesCharacterSet) {
  const host::GlyphTable ascii = host::GlyphsForCodeset("ANSI_X3.4-1968");
  const host::GlyphTable latin1 = host::GlyphsForCodeset("ISO-8859-1");
  struct {
    const host::GlyphTable* glyphs;
    std::string bytes;
    std::string want;
  } cases[] = {
      {&ascii, "\xC9\xCD\xBB\r\n", "+-+\n"},  // a frame's top
      {&ascii, "K\x81\x84ig \xFA\xF9", "Kuaig .."},
      {&ascii, "\x1B[2J", "<[2J"},
      {&latin1, "\xC9\xCD\xBB", "+-+"},
      {&latin1, "K\x81\x84ig", "K\xFC\xE4ig"},
      {&latin1, "Once upon a time\r\n", "Once upon a time\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(host::RedirectedText(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                   static_cast<int>(c.bytes.size()), c.glyphs),
              c.want);
  }
}

TEST(PosixProcess, OnTheTerminalStandardOutputIsTheConsoleDevice) {
  host::ScreenModel screen;
  int presents_seen = 0;
  screen.set_listener([&](const host::ScreenModel&) { ++presents_seen; });
  screen.WriteCell(12, 1, {'x', 0x1E});
  screen.SetCursor(11, 11);
  host::PosixProcess process(screen, {"", false, false}, nullptr);
  const std::string text = "\r\nDisk not ready\r\n";
  process.WriteStdout(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
  EXPECT_EQ(screen.RowBytes(12, 1, 14), "Disk not ready");
  EXPECT_EQ(screen.at(12, 1).attribute, 0x1E);  // the cells keep their colours
  EXPECT_EQ(screen.cursor_row(), 13);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(presents_seen, 1);
}

TEST(PosixProcess, GivesTheTailUpToTheCapacity) {
  host::ScreenModel screen;
  host::PosixProcess process(screen, {"A: rest", true, true}, nullptr);
  uint8_t bytes[128] = {};
  EXPECT_EQ(process.CommandTail(bytes, 128), 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 7), "A: rest");
  EXPECT_EQ(process.CommandTail(bytes, 2), 2);
  EXPECT_EQ(process.DosVersion(), 0x0500);
  EXPECT_TRUE(process.StdinRedirected());
  EXPECT_TRUE(process.StdoutRedirected());
}

// The last words (the drives' problems) come after the terminal's restore
// and the error stop's line, on every way out: an error stop, the normal
// end, output that cannot be written.
TEST(HostProcessDeathTest, TheLastWordsComeLast) {
  const std::string error_line = "Disk not ready in module VOLQUILL at address 1E4A:0358";
  const std::string problem = "drive A: floppy.img: No such file or directory";
  struct {
    const char* out;
    std::string text;
    uint8_t status;
    std::string err;
  } cases[] = {
      {"/dev/null", "\r\n" + error_line + "\r\n", 1,
       "^restored\nvolquill: " + error_line + "\nvolquill: " + problem + "\n$"},
      {"/dev/null", "Thanks for trying\r\n", 0, "^restored\nvolquill: " + problem + "\n$"},
      {"/dev/full", "Once upon a time\r\n", 1,
       "^volquill: write error: No space left on device\nrestored\nvolquill: " + problem + "\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out + std::string(" ") + testing::PrintToString(c.text));
    EXPECT_EXIT(
        {
          int out = open(c.out, O_WRONLY);
          dup2(out, STDOUT_FILENO);
          host::ScreenModel screen;
          host::PosixProcess process(
              screen, {"", true, true, true}, [] { (void)!write(STDERR_FILENO, "restored\n", 9); },
              [&problem] { host::WriteDriveProblems(STDERR_FILENO, {problem}); });
          process.WriteStdout(reinterpret_cast<const uint8_t*>(c.text.data()), static_cast<int>(c.text.size()));
          process.Exit(c.status);
        },
        testing::ExitedWithCode(c.status), c.err);
  }
}

// Where standard output is a file or a pipe, the line that a failing end
// leaves last (the error stop's) is told on standard error as well.
TEST(HostProcessDeathTest, AFailingEndTellsItsLastLineOnStandardError) {
  const std::string error_line = "Disk not ready in module VOLQUILL at address 1E4A:0358";
  struct {
    bool failures_to_stderr;
    std::string text;
    uint8_t status;
    std::string err;  // a pattern for all of standard error
  } cases[] = {
      {true, "Once upon a time\r\n\r\n" + error_line + "\r\n", 1,
       "^volquill: " + error_line + "\n$"},
      {true, "\r\n" + error_line + "\r\n\r\n", 1, "^volquill: " + error_line + "\n$"},
      {true, "Thanks for trying\r\n", 0, "^$"},   // the normal end
      {false, "\r\n" + error_line + "\r\n", 1, "^$"},  // standard output is the terminal
      {true, "", 1, "^$"},                             // no line to tell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EXIT(
        {
          int null = open("/dev/null", O_WRONLY);
          dup2(null, STDOUT_FILENO);
          host::ScreenModel screen;
          host::PosixProcess process(screen, {"", true, true, c.failures_to_stderr}, nullptr);
          process.WriteStdout(reinterpret_cast<const uint8_t*>(c.text.data()),
                              static_cast<int>(c.text.size()));
          process.Exit(c.status);
        },
        testing::ExitedWithCode(c.status), c.err);
  }
}

}  // namespace
