/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 The Realm Quill developers
 * How the bare C loops list a directory, as one: readdir, the dots
 * passed over, and a folder that will not open ending the bench. */
#ifndef VOLQUILL_BENCH_LOOP_LISTING_H
#define VOLQUILL_BENCH_LOOP_LISTING_H

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static inline DIR* open_listing(const char* dir_path) {
  DIR* dir = opendir(dir_path);
  if (dir == NULL) {
    perror(dir_path);
    exit(1);
  }
  return dir;
}

/* The next entry's name other than "." and "..", or NULL at the end. */
static inline const char* next_name(DIR* dir) {
  struct dirent* item;
  while ((item = readdir(dir)) != NULL) {
    if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0) return item->d_name;
  }
  return NULL;
}

#endif
