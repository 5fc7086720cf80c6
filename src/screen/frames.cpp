// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The two frame kinds share one drawing sequence: corners, then the sides
 * row by row, then the top and bottom edges. Each side row begins with
 * three blanks and a line end written wherever the cursor stands; they land
 * just right of the frame, or at the start of the next row when the frame
 * reaches column 78, and the fitting rule of the console decides which. */
#include "screen/frames.h"

#include "screen/console.h"
#include "screen/error_places.h"
#include "screen/error_stop.h"

namespace vq {
namespace {

struct FrameGlyphs {
  char top_left;
  char top_right;
  char bottom_left;
  char bottom_right;
  char side;
  char edge;
};

constexpr FrameGlyphs kDoubleFrame = {'\xC9', '\xBB', '\xC8', '\xBC', '\xBA', '\xCD'};
constexpr FrameGlyphs kSingleFrame = {'\xDA', '\xBF', '\xC0', '\xD9', '\xB3', '\xC4'};

constexpr TextView kSideBlanks = "   ";

using EdgeText = Text<pc::kScreenColumns>;

TextView One(const char& glyph) { return TextView(&glyph, 1); }

void DrawFrame(Console& console, const BoxSpec& box, const FrameGlyphs& glyphs) {
  console.MoveTo(box.top, box.left);
  console.WriteLine(One(glyphs.top_left));
  console.MoveTo(box.top, box.right);
  console.WriteLine(One(glyphs.top_right));
  console.MoveTo(box.bottom, box.left);
  console.Write(One(glyphs.bottom_left));
  console.MoveTo(box.bottom, box.right);
  console.Write(One(glyphs.bottom_right));

  const int16_t first = static_cast<int16_t>(box.top + 1);
  const int16_t last = static_cast<int16_t>(box.bottom - 1);
  for (int16_t row = first; row <= last; ++row) {
    console.WriteLine(kSideBlanks);
    console.MoveTo(row, box.left);
    console.Write(One(glyphs.side));
    console.MoveTo(row, box.right);
    console.Write(One(glyphs.side));
  }

  int length = box.right - box.left - 1;
  if (length < 0) ErrorStop(console, kIllegalFunctionCall, place::kFrameEdge);
  EdgeText edge;
  if (!edge.Fill(glyphs.edge, length)) ErrorStop(console, kOutOfStringSpace, place::kTextSpace);
  console.MoveTo(box.top, static_cast<int16_t>(box.left + 1));
  console.WriteLine(edge);
  console.MoveTo(box.bottom, static_cast<int16_t>(box.left + 1));
  console.Write(edge);
}

}  // namespace

void DrawDoubleFrame(Console& console, const BoxSpec& box) { DrawFrame(console, box, kDoubleFrame); }

void DrawSingleFrame(Console& console, const BoxSpec& box) { DrawFrame(console, box, kSingleFrame); }

}  // namespace vq
