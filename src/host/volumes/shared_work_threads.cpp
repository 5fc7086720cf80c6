// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// ShareWork and WorkAhead on POSIX threads, each with a small stack of
// its own.
#include "host/volumes/shared_work.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace host {
namespace {

// No caller asks for more: the callers go by the cores they may use.
constexpr unsigned kMostThreads = 64;
// A worker needs little: its calls and a buffer of its own on the heap.
constexpr size_t kWorkerStack = 256 * 1024;

void* RunWork(void* argument) {
  (*static_cast<const std::function<void()>*>(argument))();
  return nullptr;
}

// Work begun ahead: what it threw, kept for the thread that joins it.
struct Begun {
  std::function<void()> work;
  pthread_t thread{};
  std::exception_ptr failure;
};

void* RunBegun(void* argument) {
  auto* begun = static_cast<Begun*>(argument);
  try {
    begun->work();
  } catch (...) {
    begun->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void ShareWork(unsigned threads, const std::function<void()>& work,
               const std::function<void()>& own) {
  threads = std::clamp(threads, 1u, kMostThreads);
  // pthread_create passes a void*: the work itself, unchanged.
  void* work_argument = const_cast<std::function<void()>*>(&work);
  pthread_t started[kMostThreads];
  unsigned running = 0;
  if (threads > 1) {
    pthread_attr_t attributes;
    bool have_attributes = pthread_attr_init(&attributes) == 0;
    if (have_attributes) pthread_attr_setstacksize(&attributes, kWorkerStack);
    for (unsigned t = 1; t < threads; ++t) {
      if (pthread_create(&started[running], have_attributes ? &attributes : nullptr, RunWork, work_argument) != 0) {
        break;
      }
      ++running;
    }
    if (have_attributes) pthread_attr_destroy(&attributes);
  }
  // The others use the work's state until they are joined, whatever own does.
  std::exception_ptr failure;
  if (own) {
    try {
      own();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  work();
  for (unsigned t = 0; t < running; ++t) pthread_join(started[t], nullptr);
  if (failure) std::rethrow_exception(failure);
}

void WorkAhead::Start(std::function<void()> work) {
  Join();
  auto* begun = new (std::nothrow) Begun{std::move(work), {}, {}};
  if (begun == nullptr) {
    work_ = std::move(work);
    return;
  }
  pthread_attr_t attributes;
  bool have_attributes = pthread_attr_init(&attributes) == 0;
  if (have_attributes) pthread_attr_setstacksize(&attributes, kWorkerStack);
  if (pthread_create(&begun->thread, have_attributes ? &attributes : nullptr, RunBegun, begun) == 0) {
    started_ = begun;
  } else {
    work_ = std::move(begun->work);
    delete begun;
  }
  if (have_attributes) pthread_attr_destroy(&attributes);
}

void WorkAhead::Join() {
  if (started_ == nullptr) {
    // Never begun: done now.
    std::function<void()> work = std::move(work_);
    work_ = nullptr;
    if (work) work();
    return;
  }
  auto* begun = static_cast<Begun*>(started_);
  started_ = nullptr;
  pthread_join(begun->thread, nullptr);
  std::exception_ptr failure = begun->failure;
  delete begun;
  if (failure) std::rethrow_exception(failure);
}

WorkAhead::~WorkAhead() {
  // What it threw has nobody left to go to.
  try {
    Join();
  } catch (...) {
  }
}

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace host
