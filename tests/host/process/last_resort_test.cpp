// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The program's end when memory or threads run out, or an exception goes
// uncaught in any thread: DOS's words on standard error and status 1,
// never an abort and never a C++ message.
#include "host/last_resort.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

TEST(LastResort, ExhaustedMemoryAndThreadsAreInsufficientMemory) {
  using host::Diagnostic;
  const auto error = [](int number) {
    return std::make_exception_ptr(std::system_error(number, std::generic_category()));
  };
  struct {
    const char* what;
    std::exception_ptr failure;
    Diagnostic want;
  } cases[] = {
      {"bad_alloc", std::make_exception_ptr(std::bad_alloc()), Diagnostic::kInsufficientMemory},
      {"bad_array_new_length", std::make_exception_ptr(std::bad_array_new_length()),
       Diagnostic::kInsufficientMemory},
      {"length_error", std::make_exception_ptr(std::length_error("vector")),
       Diagnostic::kInsufficientMemory},
      {"thread: EAGAIN", error(EAGAIN), Diagnostic::kInsufficientMemory},
      {"ENOMEM", error(ENOMEM), Diagnostic::kInsufficientMemory},
      {"EPERM", error(EPERM), Diagnostic::kUnprintableError},
      {"runtime_error", std::make_exception_ptr(std::runtime_error("x")),
       Diagnostic::kUnprintableError},
      {"an int", std::make_exception_ptr(7), Diagnostic::kUnprintableError},
      {"no exception", nullptr, Diagnostic::kUnprintableError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(host::DiagnosticOfFailure(c.failure), c.want);
  }
}

// Each ends the whole program from where it stands, in its own words.
TEST(LastResortDeathTest, AnUncaughtFailureInAnyThreadEndsWithStatusOne) {
  struct {
    const char* what;
    void (*fail)();
    const char* err;  // all of standard error
  } cases[] = {
      {"bad_alloc in a thread", [] { std::thread([] { throw std::bad_alloc(); }).join(); },
       "^volquill: Insufficient memory\n$"},
      {"a thread that cannot start",
       [] { throw std::system_error(EAGAIN, std::generic_category(), "thread"); },
       "^volquill: Insufficient memory\n$"},
      {"a joinable thread destroyed", [] { std::thread running([] { pause(); }); },
       "^volquill: Unprintable error\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          host::InstallLastResort();
          // Out of a noexcept function, as out of a thread: nobody catches it.
          [&c]() noexcept { c.fail(); }();
          std::_Exit(4);
        },
        testing::ExitedWithCode(1), c.err);
  }
}

}  // namespace
