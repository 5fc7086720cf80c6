// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/screen_recorder.h"

#include "dosbuild/bios/interrupts.h"

// From the linker script.
extern "C" uint8_t __bss_end[];
extern "C" uint8_t stack_reserve[];

namespace dosbuild {
namespace {

constexpr FarAddress kTextScreen{0xB800, 0};
constexpr uint16_t kScreenBytes = 80 * 25 * 2;
constexpr uint8_t kStackMark = 0x5A;
// What MarkStack leaves unmarked below its own frame.
constexpr uint16_t kMarkMargin = 64;

// The BIOS data area's cursor of page 0: column and row bytes, from 0,
// then (at 0060h) the shape word, end line low and start line high.
constexpr FarAddress kCursorPosition{0x40, 0x50};
constexpr FarAddress kCursorShape{0x40, 0x60};

// A line of CURSOR.TXT is at most "start 25 80 2000\r\n"; one at the
// start, one at each of the most screens the test build records, one at
// the end, and room to spare.
constexpr int kCursorLine = 20;
constexpr int kCursorLines = 40;
char cursor_notes[kCursorLine * kCursorLines];
int cursor_notes_length = 0;

// Room for "C:\SCREEN", five digits, ".BIN" and the NUL.
using FileName = char[24];

// Appends the decimal digits of value at name[at]; returns the new end.
int AppendNumber(char* name, int at, unsigned value) {
  char digits[5];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < 5);
  while (count > 0) name[at++] = digits[--count];
  return at;
}

int AppendText(char* name, int at, const char* text) {
  while (*text != 0) name[at++] = *text++;
  return at;
}

int AppendHex(char* name, int at, uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    name[at++] = "0123456789ABCDEF"[(value >> shift) & 0xF];
  }
  return at;
}

void WriteFile(const char* name, const void* bytes, uint16_t count) {
  Registers r;
  r.ax = 0x3C00;  // create or truncate, normal attributes
  r.dx = Offset(name);
  Interrupt<0x21>(r);
  if (r.carry) return;
  uint16_t handle = r.ax;
  r = Registers{};
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = count;
  r.dx = Offset(bytes);
  Interrupt<0x21>(r);
  r = Registers{};
  r.ax = 0x3E00;
  r.bx = handle;
  Interrupt<0x21>(r);
}

}  // namespace

uint16_t StackPointer() {
  uint16_t sp;
  asm volatile("movw %%sp, %0" : "=r"(sp));
  return sp;
}

void ScreenRecorder::MarkStack() {
  uint16_t from = Offset(__bss_end);
  uint16_t to = static_cast<uint16_t>(StackPointer() - kMarkMargin);
  for (uint16_t at = from; at < to; ++at) {
    *reinterpret_cast<volatile uint8_t*>(uintptr_t{at}) = kStackMark;
  }
}

// "used=N reserve=N free=N": bytes of the stack used from the top of the
// segment, the room the linker keeps for it, and what was never touched.
void ScreenRecorder::RecordStack() {
  uint16_t lowest = Offset(__bss_end);
  while (lowest < StackPointer() &&
         *reinterpret_cast<volatile uint8_t*>(uintptr_t{lowest}) == kStackMark) {
    ++lowest;
  }
  char text[64] = {};
  int end = AppendText(text, 0, "used=");
  end = AppendNumber(text, end, 0x10000u - lowest);
  end = AppendText(text, end, " reserve=");
  end = AppendNumber(text, end, Offset(stack_reserve));
  end = AppendText(text, end, " free=");
  end = AppendNumber(text, end, static_cast<unsigned>(lowest - Offset(__bss_end)));
  end = AppendText(text, end, "\r\n");
  WriteFile("C:\\STACK.TXT", text, static_cast<uint16_t>(end));
}

void ScreenRecorder::RecordScreen() {
  uint8_t cells[kScreenBytes];
  CopyFromFar(kTextScreen, cells, kScreenBytes);
  FileName name = {};
  int end = AppendText(name, 0, "C:\\SCREEN");
  end = AppendNumber(name, end, static_cast<unsigned>(++screens_));
  AppendText(name, end, ".BIN");
  WriteFile(name, cells, kScreenBytes);
}

void ScreenRecorder::NoteCursor(const char* when) {
  if (cursor_notes_length + kCursorLine > static_cast<int>(sizeof cursor_notes)) return;
  uint8_t position[2];
  uint16_t shape;
  CopyFromFar(kCursorPosition, position, sizeof position);
  CopyFromFar(kCursorShape, &shape, sizeof shape);
  char* line = cursor_notes + cursor_notes_length;
  int end = AppendText(line, 0, when);
  end = AppendText(line, end, " ");
  end = AppendNumber(line, end, position[1] + 1u);
  end = AppendText(line, end, " ");
  end = AppendNumber(line, end, position[0] + 1u);
  end = AppendText(line, end, " ");
  end = AppendHex(line, end, shape);
  end = AppendText(line, end, "\r\n");
  cursor_notes_length += end;
}

void ScreenRecorder::RecordCursors() {
  WriteFile("C:\\CURSOR.TXT", cursor_notes, static_cast<uint16_t>(cursor_notes_length));
}

void ScreenRecorder::RecordStatus(uint8_t status) {
  char text[8] = {};
  int end = AppendNumber(text, 0, status);
  end = AppendText(text, end, "\r\n");
  WriteFile("C:\\STATUS.TXT", text, static_cast<uint16_t>(end));
}

}  // namespace dosbuild
