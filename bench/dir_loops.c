/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 The Realm Quill developers
 * The bare loops the survey is weighed against, in plain C: a directory
 * listed with readdir and each entry stat'ed with fstatat ("stat"); the
 * same with user.DOSATTRIB read as the survey reads it ("xattr"):
 * getxattrat relative to the directory, 256 bytes of room, and after 8
 * entries in a row without a value each next entry first asked for the
 * value's size (room 0) and read only where it has one; and that read
 * made by path instead, "DIR/name" with getxattr ("xattr-path"), as on a
 * kernel without getxattrat. Prints one line per run, as survey_bench
 * does: wall and CPU (user + system) in nanoseconds, then the entries seen.
 *
 * With -t THREADS above 1 the directory is listed first and its entries are
 * then shared out to that many threads, 256 at a time, each thread with a
 * descriptor of the directory of its own, as the survey shares them: what
 * the same calls cost this machine when they run side by side.
 *
 *   dir_loops [-t THREADS] stat|xattr|xattr-path DIR RUNS
 */
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "loop_clock.h"
#include "loop_listing.h"

enum read_by { kNoRead, kAtDirectory, kByPath };

/* The number of getxattrat in the kernel's common system call table, and
 * its struct xattr_args: the C library may be older than the call. */
enum { kGetXattrAt = 464, kRoom = 256, kMissesBeforeAsking = 8 };
struct xattr_args {
  unsigned long long value;
  unsigned size;
  unsigned flags;
};

static long read_value(int fd, const char* dir_path, const char* name, enum read_by how, char* value,
                       size_t room) {
  if (how == kAtDirectory) {
    struct xattr_args args = {(unsigned long long)(uintptr_t)value, (unsigned)room, 0};
    return syscall(kGetXattrAt, fd, name, 0, "user.DOSATTRIB", &args, sizeof args);
  }
  char path[8192];
  snprintf(path, sizeof path, "%s/%s", dir_path, name);
  return getxattr(path, "user.DOSATTRIB", value, room);
}

/* One entry; *missed counts the entries in a row without a value. */
static void probe(int fd, const char* dir_path, const char* name, enum read_by how, unsigned* missed) {
  struct stat st;
  if (fstatat(fd, name, &st, 0) != 0) fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW);
  if (how == kNoRead) return;
  char value[kRoom];
  if (*missed >= kMissesBeforeAsking && read_value(fd, dir_path, name, how, NULL, 0) <= 0) return;
  if (read_value(fd, dir_path, name, how, value, sizeof value) > 0) {
    *missed = 0;
  } else {
    ++*missed;
  }
}

static long loop(const char* dir_path, enum read_by how) {
  DIR* dir = open_listing(dir_path);
  int fd = dirfd(dir);
  long entries = 0;
  unsigned missed = 0;
  const char* name;
  while ((name = next_name(dir)) != NULL) {
    probe(fd, dir_path, name, how, &missed);
    ++entries;
  }
  closedir(dir);
  return entries;
}

struct shared {
  const char* dir_path;
  enum read_by how;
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
  unsigned missed = 0;
  for (;;) {
    size_t at = atomic_fetch_add(&work->next, 256);
    if (at >= work->count) break;
    size_t stop = at + 256 < work->count ? at + 256 : work->count;
    for (size_t i = at; i < stop; ++i) probe(fd, work->dir_path, work->names[i], work->how, &missed);
  }
  close(fd);
  return NULL;
}

static long threaded_loop(const char* dir_path, enum read_by how, int threads) {
  DIR* dir = open_listing(dir_path);
  struct shared work = {dir_path, how, NULL, 0, 0};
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
  static const char* const modes[] = {"stat", "xattr", "xattr-path"};
  int mode = -1;
  for (int m = 0; argc == 4 && m < 3; ++m) {
    if (strcmp(argv[1], modes[m]) == 0) mode = m;
  }
  if (mode < 0) {
    fprintf(stderr, "usage: dir_loops [-t THREADS] stat|xattr|xattr-path DIR RUNS\n");
    return 2;
  }
  enum read_by how = mode == 0 ? kNoRead : mode == 1 ? kAtDirectory : kByPath;
  int runs = atoi(argv[3]);
  for (int run = 0; run < runs; ++run) {
    long long wall = now_ns(), cpu = cpu_ns();
    long entries = threads > 1 ? threaded_loop(argv[2], how, threads) : loop(argv[2], how);
    printf("%lld %lld entries=%ld\n", now_ns() - wall, cpu_ns() - cpu, entries);
    fflush(stdout);
  }
  return 0;
}
