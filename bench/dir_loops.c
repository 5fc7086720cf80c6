/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 The Realm Quill developers
 * The bare loops the survey is weighed against, in plain C: a directory
 * listed with readdir and each entry stat'ed with fstatat, and the same
 * with user.DOSATTRIB read by getxattr as well (the calls the survey
 * needs). Prints one line per run, as survey_bench does: wall and CPU
 * (user + system) in nanoseconds, then the entries seen.
 *
 * With -t THREADS above 1 the directory is listed first and its entries are
 * then shared out to that many threads, 256 at a time, each thread with a
 * descriptor of the directory of its own, as the survey shares them: what
 * the same calls cost this machine when they run side by side.
 *
 *   dir_loops [-t THREADS] stat|xattr DIR RUNS
 */
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "loop_clock.h"
#include "loop_listing.h"

static void probe(int fd, const char* dir_path, const char* name, int with_xattr) {
  struct stat st;
  if (fstatat(fd, name, &st, 0) != 0) fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW);
  if (with_xattr) {
    char path[8192];
    char value[256];
    snprintf(path, sizeof path, "%s/%s", dir_path, name);
    getxattr(path, "user.DOSATTRIB", value, sizeof value);
  }
}

static long loop(const char* dir_path, int with_xattr) {
  DIR* dir = open_listing(dir_path);
  int fd = dirfd(dir);
  long entries = 0;
  const char* name;
  while ((name = next_name(dir)) != NULL) {
    probe(fd, dir_path, name, with_xattr);
    ++entries;
  }
  closedir(dir);
  return entries;
}

struct shared {
  const char* dir_path;
  int with_xattr;
  char** names;
  size_t count;
  atomic_size_t next;
};

static void* share(void* argument) {
  struct shared* work = argument;
  int fd = open(work->dir_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    perror(work->dir_path);
    exit(1);
  }
  for (;;) {
    size_t at = atomic_fetch_add(&work->next, 256);
    if (at >= work->count) break;
    size_t stop = at + 256 < work->count ? at + 256 : work->count;
    for (size_t i = at; i < stop; ++i) probe(fd, work->dir_path, work->names[i], work->with_xattr);
  }
  close(fd);
  return NULL;
}

static long threaded_loop(const char* dir_path, int with_xattr, int threads) {
  DIR* dir = open_listing(dir_path);
  struct shared work = {dir_path, with_xattr, NULL, 0, 0};
  size_t room = 0;
  const char* name;
  while ((name = next_name(dir)) != NULL) {
    if (work.count == room) {
      room = room ? room * 2 : 1024;
      work.names = realloc(work.names, room * sizeof *work.names);
      if (work.names == NULL) exit(1);
    }
    work.names[work.count++] = strdup(name);
  }
  closedir(dir);
  pthread_t started[64];
  int running = 0;
  for (; running < threads - 1 && running < 64; ++running) {
    if (pthread_create(&started[running], NULL, share, &work) != 0) break;
  }
  share(&work);
  for (int t = 0; t < running; ++t) pthread_join(started[t], NULL);
  for (size_t i = 0; i < work.count; ++i) free(work.names[i]);
  free(work.names);
  return (long)work.count;
}

int main(int argc, char** argv) {
  int threads = 1;
  if (argc == 6 && strcmp(argv[1], "-t") == 0) {
    threads = atoi(argv[2]);
    argc -= 2;
    argv += 2;
  }
  if (argc != 4 || (strcmp(argv[1], "stat") != 0 && strcmp(argv[1], "xattr") != 0)) {
    fprintf(stderr, "usage: dir_loops [-t THREADS] stat|xattr DIR RUNS\n");
    return 2;
  }
  int with_xattr = strcmp(argv[1], "xattr") == 0;
  int runs = atoi(argv[3]);
  for (int run = 0; run < runs; ++run) {
    long long wall = now_ns(), cpu = cpu_ns();
    long entries = threads > 1 ? threaded_loop(argv[2], with_xattr, threads) : loop(argv[2], with_xattr);
    printf("%lld %lld entries=%ld\n", now_ns() - wall, cpu_ns() - cpu, entries);
    fflush(stdout);
  }
  return 0;
}
