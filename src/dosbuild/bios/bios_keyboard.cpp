// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/bios/bios_keyboard.h"

#include "dosbuild/bios/interrupts.h"

namespace dosbuild {

bool BiosKeyboard::KeyPending() {
  Registers r;
  r.ax = 0x0100;
  Interrupt<0x16>(r);
  return !r.zero;
}

uint16_t BiosKeyboard::ReadKey() {
  Registers r;
  r.ax = 0x0000;
  Interrupt<0x16>(r);
  return r.ax;
}

bool StuffKey(uint16_t key) {
  Registers r;
  r.ax = 0x0500;
  r.cx = key;
  Interrupt<0x16>(r);
  return Low(r.ax) == 0;
}

}  // namespace dosbuild
