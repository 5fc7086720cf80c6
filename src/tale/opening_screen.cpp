// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The opening screen. The specks' colours and characters come from one
 * list of ten numbers read through a position that rewinds: the first five
 * are colours, the last five characters, each picked by a selector 1-5. */
#include "tale/opening_screen.h"

#include <cstdint>

#include "screen/frames.h"
#include "screen/keyboard_wait.h"
#include "tale/maker.h"
#include "tale/screen_rows.h"

namespace vq {
namespace {

// Colours 27, 1, 15, 31, 3; then the characters small bullet, full stop,
// middle dot, small bullet, full stop.
constexpr int16_t kSpeckNumbers[] = {27, 1, 15, 31, 3, 249, 46, 250, 249, 46};
constexpr int kSpeckColourCount = 5;

// Reads a constant list one number at a time from a position that can be
// rewound to its start.
class NumberListReader {
 public:
  template <int N>
  explicit NumberListReader(const int16_t (&list)[N]) : list_(list), size_(N) {}

  int16_t Read() {
    int16_t number = list_[position_];
    if (position_ + 1 < size_) ++position_;
    return number;
  }
  void Rewind() { position_ = 0; }

 private:
  const int16_t* list_;
  int size_;
  int position_ = 0;
};

constexpr int kSpeckPasses = 200;
// Selector 0 and row or column 0 draw nothing.
constexpr int16_t kSelectorRange = 6;
constexpr int16_t kRowRange = 24;
constexpr int16_t kColumnRange = 80;

// The header line: the title at the left, the maker's notice at the right
// (columns 62 to 80), blanks between.
constexpr TextView kHeaderTitle = "Evaluator";
constexpr TextView kNoticeYear = "(c) 1992 ";
constexpr int kHeaderWidth = 80;
constexpr int kHeaderGap = 52;
static_assert(kHeaderTitle.size() + kHeaderGap + kNoticeYear.size() + kMakerName.size() ==
              kHeaderWidth);

constexpr BoxSpec kNameBox{3, 5, 32, 43};
constexpr BoxSpec kMessageBox{7, 22, 20, 58};
constexpr int16_t kFrameColour = 4;

constexpr int16_t kRed = 4;
constexpr int16_t kLightRed = 12;
constexpr int16_t kBrightWhite = 15;

// The message box's texts. Every row ends in red.
constexpr PlainRow kMessage[] = {
    {8, 24, kRed, "Thanks for evaluating ", kSameLine},
    {8, kFollows, kLightRed, "VOLQUILL", kSameLine},
    {8, kFollows, kRed, ".", kLineEnd},
    {10, 22, kRed, "This is the first in a coming series", kLineEnd},
    {11, 22, kRed, "of ", kSameLine},
    {11, kFollows, kLightRed, "QUILL", kSameLine},
    {11, kFollows, kRed, " utilities ", kSameLine},
    {11, kFollows, kRed, "by ", kSameLine},
    {11, kFollows, kRed, kMakerName, kSameLine},
    {11, kFollows, kRed, ".", kLineEnd},
    {13, 22, kRed, "Designed to take some of the ", kLineEnd},
    {14, 22, kRed, "'Boredom' out of utilities, these", kLineEnd},
    {15, 22, kRed, "will present your information in a", kLineEnd},
    {16, 22, kRed, "quill-book format....  coming soon", kLineEnd},
    {17, 22, kRed, "will be:", kLineEnd},
    {19, 22, kLightRed, "ENTQUILL, BRAQUILL ", kSameLine},
    {19, kFollows, kRed, "and", kSameLine},
    {19, kFollows, kLightRed, " CORQUILL", kSameLine},
    {19, kFollows, kRed, "!", kLineEnd},
    {21, 22, kRed, "Please read the ", kSameLine},
    {21, kFollows, kLightRed, "VOLQUILL", kSameLine},
    {21, kFollows, kRed, " docs.", kLineEnd},
};

constexpr int16_t kPauseSeconds = 5;

// One pass of the speck loop: four draws, whether it draws a speck or not.
void ScatterSpeck(Console& console, NumberListReader& numbers) {
  int16_t character_selector = console.RandomWhole(kSelectorRange);
  int16_t row = console.RandomWhole(kRowRange);
  int16_t column = console.RandomWhole(kColumnRange);
  int16_t colour_selector = console.RandomWhole(kSelectorRange);
  if (character_selector != 0 && row != 0 && column != 0 && colour_selector != 0) {
    int16_t colour = 0;
    for (int16_t i = 0; i < colour_selector; ++i) colour = numbers.Read();
    numbers.Rewind();
    for (int i = 0; i < kSpeckColourCount; ++i) numbers.Read();
    int16_t character = 0;
    for (int16_t i = 0; i < character_selector; ++i) character = numbers.Read();
    char speck = static_cast<char>(character);
    console.MoveTo(row, column);
    console.SetColour(colour, 0, 0);
    console.WriteLine(TextView(&speck, 1));
  }
  numbers.Rewind();
}

void WriteHeader(Console& console) {
  Text<kHeaderWidth> header;
  // kHeaderWidth is the sum of the parts: none of these can fail.
  (void)header.Assign(kHeaderTitle);
  for (int i = 0; i < kHeaderGap; ++i) (void)header.Append(' ');
  (void)header.Append(kNoticeYear);
  (void)header.Append(kMakerName);
  console.MoveTo(2, 1);
  console.WriteLine(header);
}

}  // namespace

void ShowOpeningScreen(Console& console) {
  console.Clear();
  console.SeedRandom(TextAsDouble(console, console.TimeText()));

  NumberListReader numbers(kSpeckNumbers);
  for (int pass = 1; pass <= kSpeckPasses; ++pass) ScatterSpeck(console, numbers);

  // In the last speck's colour: no colour is set for the header.
  WriteHeader(console);

  BoxSpec box = kNameBox;
  console.SetColour(kFrameColour, 0);  // the border stays as it is
  DrawDoubleFrame(console, box);
  console.SetColour(kLightRed, 0, 0);
  console.MoveTo(4, 34);
  console.WriteLine("VOLQUILL");

  box = kMessageBox;
  console.SetColour(kFrameColour, 0, 0);
  DrawDoubleFrame(console, box);
  WriteRows(console, kMessage);

  console.MoveTo(23, 32);
  console.SetColour(kBrightWhite, 0, 0);
  console.WriteLine("Version 1.0");

  WaitSeconds(console, kPauseSeconds);
}

}  // namespace vq
