// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* VOLQUILL.COM: the platform over the BIOS and DOS, then the program. */
#include "dosbuild/bios_clock.h"
#include "dosbuild/bios_keyboard.h"
#include "dosbuild/bios_video.h"
#include "dosbuild/critical_error_gate.h"
#include "dosbuild/dos_process.h"
#include "dosbuild/real_dos.h"
#include "pc/pc.h"
#include "tale/driver.h"

int main() {
  dosbuild::IgnoreBreak();
  dosbuild::BiosVideo video;
  dosbuild::BiosKeyboard keyboard;
  dosbuild::BiosClock clock;
  dosbuild::CriticalErrorGate gate;
  dosbuild::RealDos dos(gate);
  dosbuild::DosProcess process(gate);
  pc::Pc platform{video, keyboard, clock, dos, process};
  vq::RunVolquill(platform);
}
