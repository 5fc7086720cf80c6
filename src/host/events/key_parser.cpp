// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/events/key_parser.h"

#include <array>

#include "host/charset/cp437.h"

namespace host {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint16_t kEscKey = 0x011B;
// Parameter bytes beyond this are no key of ours; the sequence is dropped.
constexpr size_t kLongestParameters = 16;

constexpr uint16_t Word(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

// The keys of the control codes 00h-1Fh as a PC keyboard gives them. NUL
// comes from Ctrl+2 (Ctrl+@), whose word on the PC is 0300h: a word of 0 is
// the break key's.
constexpr std::array<uint16_t, 32> kControlKeys = {
    Word(0x03, 0x00), Word(0x1E, 0x01), Word(0x30, 0x02), Word(0x2E, 0x03),
    Word(0x20, 0x04), Word(0x12, 0x05), Word(0x21, 0x06), Word(0x22, 0x07),
    Word(0x0E, 0x08), Word(0x0F, 0x09), Word(0x24, 0x0A), Word(0x25, 0x0B),
    Word(0x26, 0x0C), Word(0x1C, 0x0D), Word(0x31, 0x0E), Word(0x18, 0x0F),
    Word(0x19, 0x10), Word(0x10, 0x11), Word(0x13, 0x12), Word(0x1F, 0x13),
    Word(0x14, 0x14), Word(0x16, 0x15), Word(0x2F, 0x16), Word(0x11, 0x17),
    Word(0x2D, 0x18), Word(0x15, 0x19), Word(0x2C, 0x1A), Word(0x01, 0x1B),
    Word(0x2B, 0x1C), Word(0x1B, 0x1D), Word(0x07, 0x1E), Word(0x0C, 0x1F),
};
constexpr uint16_t kDeleteKey = Word(0x0E, 0x08);  // 7Fh is the Backspace key

// The US layout: each run of characters lies on consecutive scan codes.
struct KeyRun {
  std::string_view characters;
  uint8_t first_scan;
};
constexpr KeyRun kKeyRuns[] = {
    {"1234567890-=", 0x02}, {"!@#$%^&*()_+", 0x02}, {"qwertyuiop[]", 0x10},
    {"QWERTYUIOP{}", 0x10}, {"asdfghjkl;'`", 0x1E}, {"ASDFGHJKL:\"~", 0x1E},
    {"\\", 0x2B},           {"|", 0x2B},            {"zxcvbnm,./", 0x2C},
    {"ZXCVBNM<>?", 0x2C},   {" ", 0x39},
};

constexpr std::array<uint8_t, 128> MakeAsciiScans() {
  std::array<uint8_t, 128> scans{};
  for (const KeyRun& run : kKeyRuns) {
    for (size_t i = 0; i < run.characters.size(); ++i) {
      scans[static_cast<uint8_t>(run.characters[i])] = static_cast<uint8_t>(run.first_scan + i);
    }
  }
  return scans;
}
constexpr std::array<uint8_t, 128> kAsciiScans = MakeAsciiScans();

// Alt with a letter gives the letter's scan code and no character; Alt
// with the top row's digits and - = has codes of its own (78h-83h).
uint16_t AltKey(uint8_t byte) {
  constexpr std::string_view kTopRow = "1234567890-=";
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
    return Word(kAsciiScans[byte], 0);
  }
  size_t place = kTopRow.find(static_cast<char>(byte));
  if (place != std::string_view::npos) return Word(static_cast<uint8_t>(0x78 + place), 0);
  return 0;
}

// A key without a character: its scan code alone and with Shift, Ctrl
// and Alt, as the PC's enhanced keyboard gives them.
struct ExtendedKey {
  uint8_t plain, shift, ctrl, alt;
};
constexpr ExtendedKey kF1{59, 84, 94, 104}, kF2{60, 85, 95, 105}, kF3{61, 86, 96, 106},
    kF4{62, 87, 97, 107}, kF5{63, 88, 98, 108}, kF6{64, 89, 99, 109}, kF7{65, 90, 100, 110},
    kF8{66, 91, 101, 111}, kF9{67, 92, 102, 112}, kF10{68, 93, 103, 113},
    kF11{133, 135, 137, 139}, kF12{134, 136, 138, 140};
constexpr ExtendedKey kUp{72, 72, 141, 152}, kDown{80, 80, 145, 160}, kLeft{75, 75, 115, 155},
    kRight{77, 77, 116, 157}, kHome{71, 71, 119, 151}, kEnd{79, 79, 117, 159},
    kPageUp{73, 73, 132, 153}, kPageDown{81, 81, 118, 161}, kInsert{82, 82, 146, 162},
    kDelete{83, 83, 147, 163}, kBackTab{15, 15, 15, 15};

// ESC [ n ~
struct NumberedKey {
  int number;
  ExtendedKey key;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, kHome},  {2, kInsert}, {3, kDelete}, {4, kEnd},   {5, kPageUp}, {6, kPageDown},
    {7, kHome},  {8, kEnd},    {11, kF1},    {12, kF2},   {13, kF3},    {14, kF4},
    {15, kF5},   {17, kF6},    {18, kF7},    {19, kF8},   {20, kF9},    {21, kF10},
    {23, kF11},  {24, kF12},
};

// ESC [ letter and ESC O letter
struct LetteredKey {
  char final_byte;
  ExtendedKey key;
};
constexpr LetteredKey kLetteredKeys[] = {
    {'A', kUp},   {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome},
    {'F', kEnd},  {'P', kF1},   {'Q', kF2},    {'R', kF3},   {'S', kF4},
};
constexpr LetteredKey kBackTabKey{'Z', kBackTab};

// ESC [ [ A .. E of the Linux console
constexpr ExtendedKey kConsoleFunctionKeys[] = {kF1, kF2, kF3, kF4, kF5};

// The ";N" of a sequence: N - 1 is a bit set of Shift 1, Alt 2, Ctrl 4 and
// Meta 8. Alt (or Meta) wins over Ctrl, Ctrl over Shift, as on the PC.
uint16_t ModifiedKey(const ExtendedKey& key, int modifier) {
  int bits = modifier > 1 ? modifier - 1 : 0;
  uint8_t scan = key.plain;
  if (bits & (2 | 8)) {
    scan = key.alt;
  } else if (bits & 4) {
    scan = key.ctrl;
  } else if (bits & 1) {
    scan = key.shift;
  }
  return Word(scan, 0);
}

// Up to two numbers separated by ";"; false for anything else (private
// markers, sub-parameters) — no key of ours sends them.
bool ParseNumbers(std::string_view text, int& first, int& second, int& count) {
  first = second = count = 0;
  if (text.empty()) return true;
  int* target = &first;
  count = 1;
  for (char c : text) {
    if (c == ';') {
      if (count == 2) return false;
      ++count;
      target = &second;
    } else if (c >= '0' && c <= '9') {
      if (*target > 999) return false;
      *target = *target * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void KeyParser::Feed(std::string_view bytes) {
  for (char c : bytes) Feed(static_cast<uint8_t>(c));
}

void KeyParser::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      Ground(byte);
      return;
    case State::kEscape:
      Escape(byte);
      return;
    case State::kCsi:
    case State::kSs3:
      Sequence(byte);
      return;
  }
}

void KeyParser::Ground(uint8_t byte) {
  if (utf8_.Pending() || byte >= 0x80) {
    char32_t code_point = 0;
    switch (utf8_.Feed(byte, code_point)) {
      case Utf8Decoder::Step::kCharacter:
        Character(code_point);
        return;
      case Utf8Decoder::Step::kInvalidAgain:
        Ground(byte);
        return;
      case Utf8Decoder::Step::kMore:
      case Utf8Decoder::Step::kInvalid:
        return;
    }
  }
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte < 0x20) {
    Push(kControlKeys[byte]);
  } else if (byte == 0x7F) {
    Push(kDeleteKey);
  } else {
    Push(Word(kAsciiScans[byte], byte));
  }
}

void KeyParser::Escape(uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    parameters_.clear();
    console_function_key_ = false;
    overlong_ = false;
    return;
  }
  if (byte == kEsc) {
    Push(kEscKey);  // the first Esc stood alone; the second may begin a sequence
    return;
  }
  state_ = State::kGround;
  if (uint16_t alt = AltKey(byte)) {
    Push(alt);
    return;
  }
  Push(kEscKey);
  Ground(byte);
}

void KeyParser::Sequence(uint8_t byte) {
  if (state_ == State::kCsi && byte == '[' && parameters_.empty() && !console_function_key_) {
    console_function_key_ = true;
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F && !console_function_key_) {
    // Nothing we know is longer; such a sequence runs on to its final byte.
    if (parameters_.size() < kLongestParameters) {
      parameters_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    Finish(static_cast<char>(byte));
    state_ = State::kGround;
    return;
  }
  // A control byte cuts the sequence short; it is a key of its own.
  state_ = State::kGround;
  Ground(byte);
}

void KeyParser::Finish(char final_byte) {
  if (console_function_key_) {
    if (final_byte >= 'A' && final_byte <= 'E') {
      Push(ModifiedKey(kConsoleFunctionKeys[final_byte - 'A'], 1));
    }
    return;
  }
  if (overlong_) return;
  int first = 0, second = 0, count = 0;
  if (!ParseNumbers(parameters_, first, second, count)) return;
  if (state_ == State::kCsi && final_byte == '~') {
    for (const NumberedKey& entry : kNumberedKeys) {
      if (entry.number == first) {
        Push(ModifiedKey(entry.key, count == 2 ? second : 1));
        return;
      }
    }
    return;
  }
  // Letter forms: "ESC [ 1 ; N A"; ESC O also comes as "ESC O N P".
  int modifier = count == 2 ? second : (state_ == State::kSs3 && count == 1 ? first : 1);
  if (state_ == State::kCsi && final_byte == kBackTabKey.final_byte) {
    Push(ModifiedKey(kBackTabKey.key, modifier));
    return;
  }
  for (const LetteredKey& entry : kLetteredKeys) {
    if (entry.final_byte == final_byte) {
      Push(ModifiedKey(entry.key, modifier));
      return;
    }
  }
}

void KeyParser::Character(char32_t code_point) {
  int byte = UnicodeToCp437(code_point);
  if (byte < 0x80) return;  // no glyph in code page 437, or a C1 control
  Push(Word(0, static_cast<uint8_t>(byte)));
}

void KeyParser::Timeout() {
  switch (state_) {
    case State::kGround:
      break;
    case State::kEscape:
      Push(kEscKey);
      break;
    case State::kCsi:
      // Alt+[ : an Esc and the bracket.
      if (parameters_.empty() && !console_function_key_) {
        Push(kEscKey);
        Push(Word(kAsciiScans['['], '['));
      }
      break;
    case State::kSs3:
      if (parameters_.empty()) Push(AltKey('O'));
      break;
  }
  state_ = State::kGround;
  parameters_.clear();
  console_function_key_ = false;
  overlong_ = false;
  utf8_.Reset();
}

uint16_t KeyParser::NextKey() {
  uint16_t key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace host
