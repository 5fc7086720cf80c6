// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/dos_process.h"

#include "dosbuild/interrupt_handlers.h"
#include "dosbuild/bios/interrupts.h"

// The program segment prefix: the program's segment from offset 0.
extern "C" uint8_t program_segment_prefix[256];

namespace dosbuild {
namespace {

constexpr uint16_t kStdin = 0;
constexpr uint16_t kStdout = 1;
constexpr uint16_t kStderr = 2;
// Device information (function 44h, subfunction 00h).
constexpr uint16_t kIsDevice = 0x80;
constexpr uint16_t kConsoleInput = 0x01;
constexpr uint16_t kConsoleOutput = 0x02;
// The command tail: its length at 80h, its bytes from 81h, then a CR.
constexpr int kTailLength = 0x80;
constexpr int kTailBytes = 0x81;
constexpr int kTailCapacity = 127;
constexpr uint8_t kBreakVector = 0x23;

}  // namespace

uint16_t DosProcess::DosVersion() {
  Registers r;
  r.ax = 0x3000;
  gate_.Call(r);
  return Word(Low(r.ax), High(r.ax));  // AL major, AH minor
}

DosProcess::DosProcess(CriticalErrorGate& gate) : gate_(gate) {
  int length = program_segment_prefix[kTailLength];
  while (tail_length_ < length && tail_length_ < kTailCapacity) {
    uint8_t byte = program_segment_prefix[kTailBytes + tail_length_];
    if (byte == '\r') break;
    tail_[tail_length_++] = byte;
  }
}

int DosProcess::CommandTail(uint8_t* bytes, int capacity) {
  int count = 0;
  for (; count < tail_length_ && count < capacity; ++count) bytes[count] = tail_[count];
  return count;
}

bool DosProcess::IsConsole(uint16_t handle, uint16_t console_bit) {
  Registers r;
  r.ax = 0x4400;
  r.bx = handle;
  gate_.Call(r);
  if (r.carry) return false;
  return (r.dx & kIsDevice) != 0 && (r.dx & console_bit) != 0;
}

bool DosProcess::StdinRedirected() { return !IsConsole(kStdin, kConsoleInput); }

bool DosProcess::StdoutRedirected() { return !IsConsole(kStdout, kConsoleOutput); }

void DosProcess::WriteStdout(const uint8_t* bytes, int count) {
  WriteHandle(kStdout, bytes, count);
}

void DosProcess::WriteStderr(const uint8_t* bytes, int count) {
  WriteHandle(kStderr, bytes, count);
}

void DosProcess::WriteHandle(uint16_t handle, const uint8_t* bytes, int count) {
  while (count > 0) {
    Registers r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(count);
    r.dx = Offset(bytes);
    gate_.Call(r);
    if (r.carry || r.ax == 0) return;  // a full disk takes no more
    bytes += r.ax;
    count -= r.ax;
  }
}

int DosProcess::ReadStdin() {
  uint8_t byte = 0;
  Registers r;
  r.ax = 0x3F00;
  r.bx = kStdin;
  r.cx = 1;
  r.dx = Offset(&byte);
  gate_.Call(r);
  if (r.carry || r.ax == 0) return -1;
  return byte;
}

bool DosProcess::BreakChecking() {
  Registers r;
  r.ax = 0x3300;
  gate_.Call(r);
  return Low(r.dx) != 0;
}

void DosProcess::SetBreakChecking(bool on) {
  Registers r;
  r.ax = 0x3301;
  r.dx = on ? 1 : 0;
  gate_.Call(r);
}

void DosProcess::Exit(uint8_t status) {
  Registers r;
  if (High(DosVersion()) < 2) {
    Interrupt<0x20>(r);  // DOS 1 ends a .COM file only this way
  }
  r.ax = Word(0x4C, status);
  Interrupt<0x21>(r);
  __builtin_unreachable();
}

void IgnoreBreak() {
  SetVector(kBreakVector, FarAddress{DataSegment(), Offset(reinterpret_cast<void*>(&break_handler))});
}

}  // namespace dosbuild
