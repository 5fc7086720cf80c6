/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 The Realm Quill developers
 * The bare loops the survey is weighed against, in plain C: a directory
 * listed with readdir and each entry stat'ed with fstatat, and the same
 * with user.DOSATTRIB read by getxattr as well (the calls the survey
 * needs). Prints one line per run, as survey_bench does: wall and CPU
 * (user + system) in nanoseconds, then the entries seen.
 *
 *   dir_loops stat DIR RUNS
 *   dir_loops xattr DIR RUNS
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "loop_clock.h"

static long loop(const char* dir_path, int with_xattr) {
  DIR* dir = opendir(dir_path);
  if (dir == NULL) {
    perror(dir_path);
    exit(1);
  }
  int fd = dirfd(dir);
  long entries = 0;
  char path[8192];
  char value[256];
  struct dirent* item;
  while ((item = readdir(dir)) != NULL) {
    if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0) continue;
    struct stat st;
    if (fstatat(fd, item->d_name, &st, 0) != 0) fstatat(fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW);
    if (with_xattr) {
      snprintf(path, sizeof path, "%s/%s", dir_path, item->d_name);
      getxattr(path, "user.DOSATTRIB", value, sizeof value);
    }
    ++entries;
  }
  closedir(dir);
  return entries;
}

int main(int argc, char** argv) {
  if (argc != 4 || (strcmp(argv[1], "stat") != 0 && strcmp(argv[1], "xattr") != 0)) {
    fprintf(stderr, "usage: dir_loops stat|xattr DIR RUNS\n");
    return 2;
  }
  int with_xattr = strcmp(argv[1], "xattr") == 0;
  int runs = atoi(argv[3]);
  for (int run = 0; run < runs; ++run) {
    long long wall = now_ns(), cpu = cpu_ns();
    long entries = loop(argv[2], with_xattr);
    printf("%lld %lld entries=%ld\n", now_ns() - wall, cpu_ns() - cpu, entries);
    fflush(stdout);
  }
  return 0;
}
