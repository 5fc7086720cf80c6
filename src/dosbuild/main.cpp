// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* VOLQUILL.COM: an option's answer, or the platform over the BIOS and DOS,
 * then the program. */
#include "dosbuild/bios/bios_clock.h"
#include "dosbuild/bios/bios_keyboard.h"
#include "dosbuild/bios/bios_video.h"
#include "dosbuild/command_options.h"
#include "dosbuild/critical_error_gate.h"
#include "dosbuild/dos_process.h"
#include "dosbuild/real_dos.h"
#include "pc/pc.h"
#include "tale/driver.h"

int main() {
  dosbuild::CriticalErrorGate gate;
  dosbuild::DosProcess process(gate);
  dosbuild::AnswerOptions(process, process);
  dosbuild::IgnoreBreak();
  dosbuild::BiosVideo video;
  dosbuild::BiosKeyboard keyboard;
  dosbuild::BiosClock clock;
  dosbuild::RealDos dos(gate);
  pc::Pc platform{video, keyboard, clock, dos, process};
  vq::RunVolquill(platform);
}
