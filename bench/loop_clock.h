/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 The Realm Quill developers
 * The two clocks the bare C references are timed by, as survey_bench
 * times the survey: wall time, and the CPU time (user + system) of the
 * whole process, whichever of its threads did the work. */
#ifndef VOLQUILL_BENCH_LOOP_CLOCK_H
#define VOLQUILL_BENCH_LOOP_CLOCK_H

#include <sys/resource.h>
#include <time.h>

static inline long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static inline long long cpu_ns(void) {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return ((long long)usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
         ((long long)usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
}

#endif
