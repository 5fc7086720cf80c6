// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// ShareWork on POSIX threads, each with a small stack of its own.
#include "host/volumes/shared_work.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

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
