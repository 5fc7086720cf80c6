// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The whole tale on the fake platform (virtual clock, a key at each wait)
// with the terminal renderer behind the screen: the bytes it sends at each
// console operation, against the bytes of a full redraw at each one.
// Prints: operations, bytes sent, bytes of full redraws.
#include <cstdio>

#include "host/terminal/renderer.h"
#include "support/fake_pc.h"
#include "tale/driver.h"

int main() {
  fake::EmptyDos dos;
  fake::FakePlatform platform(dos);
  host::RenderOptions options;
  host::TerminalView view;
  unsigned long long operations = 0, sent = 0, full = 0;
  platform.screen.set_listener([&](const host::ScreenModel& model) {
    ++operations;
    sent += host::RenderFrame(view, model, options).size();
    host::TerminalView unknown;
    full += host::RenderFrame(unknown, model, options).size();
  });
  int status = platform.Run([&] { vq::RunVolquill(platform.pc()); });
  std::printf("%llu %llu %llu %d\n", operations, sent, full, status);
  return 0;
}
