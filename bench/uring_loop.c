/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 The Realm Quill developers
 * dir_loops' xattr loop with its stat and attribute calls batched through
 * io_uring, to weigh what batching would buy the survey: entries listed
 * with readdir, then for each batch of 64 one IORING_OP_STATX relative to
 * the directory and one IORING_OP_GETXATTR of user.DOSATTRIB by path per
 * entry, submitted together and waited for. Prints what dir_loops prints.
 * Built where liburing is found.
 *
 *   uring_loop DIR RUNS
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <liburing.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "loop_clock.h"
#include "loop_listing.h"

enum { kBatch = 64 };

static struct statx stats[kBatch];
static char names[kBatch][256];
static char paths[kBatch][8192];
static char values[kBatch][256];

/* Submits the batch's calls and waits for every answer. */
static void run_batch(struct io_uring* ring, int count) {
  if (count == 0) return;
  io_uring_submit_and_wait(ring, (unsigned)(2 * count));
  struct io_uring_cqe* cqe;
  unsigned head, seen = 0;
  io_uring_for_each_cqe(ring, head, cqe) { ++seen; }
  io_uring_cq_advance(ring, seen);
}

static long loop(struct io_uring* ring, const char* dir_path) {
  DIR* dir = open_listing(dir_path);
  int fd = dirfd(dir);
  long entries = 0;
  int count = 0;
  const char* name;
  while ((name = next_name(dir)) != NULL) {
    snprintf(names[count], sizeof names[count], "%s", name);
    snprintf(paths[count], sizeof paths[count], "%s/%s", dir_path, name);
    io_uring_prep_statx(io_uring_get_sqe(ring), fd, names[count], AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS,
                        &stats[count]);
    io_uring_prep_getxattr(io_uring_get_sqe(ring), "user.DOSATTRIB", values[count], paths[count],
                           sizeof values[count]);
    ++entries;
    if (++count == kBatch) {
      run_batch(ring, count);
      count = 0;
    }
  }
  run_batch(ring, count);
  closedir(dir);
  return entries;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: uring_loop DIR RUNS\n");
    return 2;
  }
  struct io_uring ring;
  int failed = io_uring_queue_init(2 * kBatch, &ring, 0);
  if (failed != 0) {
    fprintf(stderr, "uring_loop: io_uring: %s\n", strerror(-failed));
    return 1;
  }
  int runs = atoi(argv[2]);
  for (int run = 0; run < runs; ++run) {
    long long wall = now_ns(), cpu = cpu_ns();
    long entries = loop(&ring, argv[1]);
    printf("%lld %lld entries=%ld\n", now_ns() - wall, cpu_ns() - cpu, entries);
    fflush(stdout);
  }
  io_uring_queue_exit(&ring);
  return 0;
}
