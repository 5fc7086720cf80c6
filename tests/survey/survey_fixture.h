// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The platform the survey tests run on: the in-memory DOS kernel under the
// fake PC, and a console that has been started, so that its critical-error
// handler is in place and ErrorStop ends a run as the program would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../dos/memory_dos.h"
#include "dos/dos_services.h"
#include "screen/console.h"
#include "support/fake_pc.h"

namespace survey_test {

class SurveyTest : public ::testing::Test {
 protected:
  SurveyTest() {
    dos.AddDrive('A');
    dos.AddDrive('C');
    dos.SetCurrentDrive('C');
  }

  // A console started as the program starts it, with the command tail.
  // ErrorStop's line goes to the captured standard output.
  vq::Console& StartConsole(const std::string& tail = "") {
    platform.process.set_tail(tail);
    platform.process.set_stdout_redirected(true);
    console.emplace(platform.pc());
    console->StartUp();
    return *console;
  }

  // Runs body; when it ends the program, the ErrorStop text it wrote.
  std::optional<std::string> StoppedWith(const std::function<void()>& body) {
    try {
      body();
    } catch (const fake::ProgramExit&) {
      return platform.process.stdout_bytes();
    }
    return std::nullopt;
  }

  memdos::MemoryDos dos;
  fake::FakePlatform platform{dos};
  std::optional<vq::Console> console;
  vq::DosRoutines routines{dos};
};

}  // namespace survey_test
