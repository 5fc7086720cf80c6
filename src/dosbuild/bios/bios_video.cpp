// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/bios/bios_video.h"

#include "dosbuild/bios/interrupts.h"

namespace dosbuild {
namespace {

// Function 01h: bit 5 of the start line hides the cursor.
constexpr uint16_t kHiddenCursor = 0x2000;

}  // namespace

BiosVideo::BiosVideo() {
  Registers r;
  r.ax = 0x0F00;  // video mode; BH is the active page
  Interrupt<0x10>(r);
  page_ = High(r.bx);
  shape_ = ReadHardwareCursor();
}

uint16_t BiosVideo::ReadHardwareCursor() {
  Registers r;
  r.ax = 0x0300;
  r.bx = Word(page_, 0);
  Interrupt<0x10>(r);
  row_ = High(r.dx) + 1;
  column_ = Low(r.dx) + 1;
  return r.cx;
}

void BiosVideo::PlaceHardwareCursor(int row, int column) {
  Registers r;
  r.ax = 0x0200;
  r.bx = Word(page_, 0);
  r.dx = Word(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
  Interrupt<0x10>(r);
}

pc::Cell BiosVideo::ReadCell(int row, int column) {
  PlaceHardwareCursor(row, column);
  cursor_away_ = true;
  Registers r;
  r.ax = 0x0800;
  r.bx = Word(page_, 0);
  Interrupt<0x10>(r);
  return pc::Cell{Low(r.ax), High(r.ax)};
}

void BiosVideo::WriteCell(int row, int column, pc::Cell cell) {
  PlaceHardwareCursor(row, column);
  cursor_away_ = true;
  Registers r;
  r.ax = Word(0x09, cell.character);
  r.bx = Word(page_, cell.attribute);
  r.cx = 1;
  Interrupt<0x10>(r);
}

// Function 06h over the full width: AL lines, 0 to blank the whole window.
void BiosVideo::Scroll(int top, int bottom, uint8_t attribute, uint8_t lines) {
  Registers r;
  r.ax = Word(0x06, lines);
  r.bx = Word(attribute, 0);
  r.cx = Word(static_cast<uint8_t>(top - 1), 0);
  r.dx = Word(static_cast<uint8_t>(bottom - 1), pc::kScreenColumns - 1);
  Interrupt<0x10>(r);
}

void BiosVideo::ScrollUp(int top, int bottom, uint8_t attribute) {
  Scroll(top, bottom, attribute, 1);
}

void BiosVideo::BlankRows(int top, int bottom, uint8_t attribute) {
  Scroll(top, bottom, attribute, 0);
}

void BiosVideo::SetCursor(int row, int column) {
  row_ = row;
  column_ = column;
  PlaceHardwareCursor(row, column);
  cursor_away_ = false;
}

// DOS's console output (the error stop's lines) moves the cursor behind
// the console's back: unless the console's own cell writes have moved it
// since, the BIOS's cursor is where the next text goes.
void BiosVideo::GetCursor(int& row, int& column) {
  if (!cursor_away_) ReadHardwareCursor();
  row = row_;
  column = column_;
}

void BiosVideo::SetCursorVisible(bool visible) {
  Registers r;
  r.ax = 0x0100;
  r.cx = visible ? shape_ : kHiddenCursor;
  Interrupt<0x10>(r);
}

void BiosVideo::SetBorder(uint8_t colour) {
  Registers r;
  r.ax = 0x0B00;
  r.bx = Word(0, colour);  // BH 0: the background and border colour
  Interrupt<0x10>(r);
}

// The teletype function sounds the bell for code 7 and leaves the cursor.
void BiosVideo::Bell() {
  Registers r;
  r.ax = Word(0x0E, 7);
  r.bx = Word(page_, 0);
  Interrupt<0x10>(r);
}

void BiosVideo::Present() {
  if (cursor_away_) SetCursor(row_, column_);
}

}  // namespace dosbuild
