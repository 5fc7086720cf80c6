// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* VQTEST.COM: VOLQUILL.COM with a keyboard that presses its own keys. At
 * each key wait (the program idles while it polls for a key) the screen and
 * the cursor are recorded and a key is put into the BIOS queue; at the end
 * the final screen and cursor, the exit status and the depth of the stack
 * are recorded. The cursor is noted at the start too, for the shape it
 * must have again at the end.
 * Everything else is the real program on the real services. */
#include "dosbuild/bios/bios_clock.h"
#include "dosbuild/bios/bios_keyboard.h"
#include "dosbuild/bios/bios_video.h"
#include "dosbuild/command_options.h"
#include "dosbuild/critical_error_gate.h"
#include "dosbuild/dos_process.h"
#include "dosbuild/real_dos.h"
#include "dosbuild/screen_recorder.h"
#include "pc/pc.h"
#include "tale/driver.h"

namespace {

// The key pressed at every wait: x, scan code 2Dh.
constexpr uint16_t kPressedKey = 0x2D78;
// A program that waits for more keys than this is stuck in a loop.
constexpr int kMostScreens = 32;
constexpr uint8_t kStuckStatus = 255;

class RecordingProcess final : public pc::Process {
 public:
  RecordingProcess(pc::Process& process, dosbuild::ScreenRecorder& recorder)
      : process_(process), recorder_(recorder) {}

  uint16_t DosVersion() override { return process_.DosVersion(); }
  int CommandTail(uint8_t* bytes, int capacity) override {
    return process_.CommandTail(bytes, capacity);
  }
  bool StdinRedirected() override { return process_.StdinRedirected(); }
  bool StdoutRedirected() override { return process_.StdoutRedirected(); }
  void WriteStdout(const uint8_t* bytes, int count) override {
    process_.WriteStdout(bytes, count);
  }
  int ReadStdin() override { return process_.ReadStdin(); }
  bool BreakChecking() override { return process_.BreakChecking(); }
  void SetBreakChecking(bool on) override { process_.SetBreakChecking(on); }
  [[noreturn]] void Exit(uint8_t status) override {
    recorder_.RecordScreen();
    recorder_.NoteCursor("end");
    recorder_.RecordCursors();
    recorder_.RecordStatus(status);
    recorder_.RecordStack();
    process_.Exit(status);
    __builtin_unreachable();
  }

 private:
  pc::Process& process_;
  dosbuild::ScreenRecorder& recorder_;
};

class KeyPressingClock final : public dosbuild::BiosClock {
 public:
  KeyPressingClock(pc::Keyboard& keyboard, pc::Process& process,
                   dosbuild::ScreenRecorder& recorder)
      : keyboard_(keyboard), process_(process), recorder_(recorder) {}

  void Idle(pc::Waiting what, uint32_t) override {
    if (what != pc::Waiting::kKey || keyboard_.KeyPending()) return;
    if (recorder_.screens() >= kMostScreens) process_.Exit(kStuckStatus);
    recorder_.RecordScreen();
    recorder_.NoteCursor("wait");
    dosbuild::StuffKey(kPressedKey);
  }

 private:
  pc::Keyboard& keyboard_;
  pc::Process& process_;
  dosbuild::ScreenRecorder& recorder_;
};

}  // namespace

int main() {
  dosbuild::ScreenRecorder recorder;
  recorder.MarkStack();
  recorder.NoteCursor("start");
  dosbuild::CriticalErrorGate gate;
  dosbuild::DosProcess dos_process(gate);
  RecordingProcess process(dos_process, recorder);
  dosbuild::AnswerOptions(process, dos_process);
  dosbuild::IgnoreBreak();
  dosbuild::BiosVideo video;
  dosbuild::BiosKeyboard keyboard;
  dosbuild::RealDos dos(gate);
  KeyPressingClock clock(keyboard, process, recorder);
  pc::Pc platform{video, keyboard, clock, dos, process};
  vq::RunVolquill(platform);
}
