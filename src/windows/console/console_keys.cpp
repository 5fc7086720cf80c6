// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/console/console_keys.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "host/charset/cp437.h"

namespace windows {
namespace {

constexpr uint16_t Word(unsigned scan, unsigned character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

// Keys that only change the others: the PC queues nothing for them.
constexpr uint16_t kShiftKeys[] = {VK_SHIFT,   VK_CONTROL,  VK_MENU,   VK_CAPITAL, VK_NUMLOCK,
                                   VK_SCROLL,  VK_LWIN,     VK_RWIN,   VK_LSHIFT,  VK_RSHIFT,
                                   VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};

// F1 to F10 are scan codes 3Bh-44h alone; with Shift, Ctrl or Alt the BIOS
// gives them codes of their own. F11 and F12 (57h, 58h) come as 85h-8Ch.
constexpr uint8_t kFirstF = 0x3B;
constexpr uint8_t kLastF = 0x44;
constexpr uint8_t kShiftF1 = 0x54, kCtrlF1 = 0x5E, kAltF1 = 0x68;
constexpr uint8_t kF11 = 0x57, kF12 = 0x58;
constexpr uint8_t kF11Words[4] = {0x85, 0x87, 0x89, 0x8B};  // alone, Shift, Ctrl, Alt

enum Shift { kNone, kWithShift, kWithCtrl, kWithAlt };

Shift ShiftOf(uint32_t control) {
  if (control & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) return kWithAlt;
  if (control & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) return kWithCtrl;
  if (control & SHIFT_PRESSED) return kWithShift;
  return kNone;
}

uint16_t FunctionKey(uint8_t scan, Shift shift) {
  if (scan == kF11 || scan == kF12) return Word(kF11Words[shift] + (scan - kF11), 0);
  constexpr uint8_t kFirsts[4] = {kFirstF, kShiftF1, kCtrlF1, kAltF1};
  return Word(kFirsts[shift] + (scan - kFirstF), 0);
}

bool IsFunctionKey(uint8_t scan) {
  return (scan >= kFirstF && scan <= kLastF) || scan == kF11 || scan == kF12;
}

}  // namespace

std::optional<uint16_t> KeystrokeOf(const ConsoleKey& key) {
  if (!key.down) return std::nullopt;
  if (std::find(std::begin(kShiftKeys), std::end(kShiftKeys), key.virtual_key) !=
      std::end(kShiftKeys)) {
    return std::nullopt;
  }
  const auto scan = static_cast<uint8_t>(key.scan);
  const Shift shift = ShiftOf(key.control);
  if (IsFunctionKey(scan)) return FunctionKey(scan, shift);
  // AltGr is Ctrl+Alt and types the character it shows; Alt alone gives
  // the key's scan code without one.
  const bool alt_gr = (key.control & RIGHT_ALT_PRESSED) && (key.control & LEFT_CTRL_PRESSED);
  uint16_t word = Word(scan, 0);
  if (key.character != 0 && !(shift == kWithAlt && !alt_gr)) {
    const int byte = host::UnicodeToCp437(key.character);
    word = Word(scan, byte < 0 ? 0 : byte);
  }
  // A word of 0 is the break key's on the PC: an event that says neither
  // its key nor a character (a character no code page has, sent without a
  // key) queues nothing.
  if (word == 0) return std::nullopt;
  return word;
}

}  // namespace windows
