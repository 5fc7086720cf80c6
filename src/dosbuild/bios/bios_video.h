// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* pc::Video over the BIOS video service, INT 10h, on the colour text
 * screen in the mode DOS left. Cells are read and written at the hardware
 * cursor (functions 08h and 09h), so the cursor wanders while the console
 * writes; Present() puts it back where the console left it. */
#pragma once

#include <cstdint>

#include "pc/video.h"

namespace dosbuild {

class BiosVideo final : public pc::Video {
 public:
  // Reads the active page, the cursor position and the cursor's shape.
  BiosVideo();

  pc::Cell ReadCell(int row, int column) override;
  void WriteCell(int row, int column, pc::Cell cell) override;
  void ScrollUp(int top, int bottom, uint8_t attribute) override;
  void BlankRows(int top, int bottom, uint8_t attribute) override;
  void SetCursor(int row, int column) override;
  void GetCursor(int& row, int& column) override;
  void SetCursorVisible(bool visible) override;
  void SetBorder(uint8_t colour) override;
  void Bell() override;
  void Present() override;

 private:
  void PlaceHardwareCursor(int row, int column);
  // Function 03h: takes the cursor's place as the console's, gives its shape.
  uint16_t ReadHardwareCursor();
  void Scroll(int top, int bottom, uint8_t attribute, uint8_t lines);

  uint8_t page_ = 0;
  uint16_t shape_ = 0;  // as function 03h gives it: start line, end line
  int row_ = 1;
  int column_ = 1;
  bool cursor_away_ = false;  // moved to a cell since the last SetCursor
};

}  // namespace dosbuild
