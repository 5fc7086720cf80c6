/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 The Realm Quill developers
 * The free clusters of a FAT volume counted the plain way, as the
 * reference the program's count is weighed against: the boot sector's
 * layout, then the first FAT read from start to end in reads of 768 KiB on one
 * thread and every free entry of a cluster counted. Prints one line per
 * run, as survey_bench's free count does: wall and CPU (user + system) in
 * nanoseconds, then the free clusters.
 *
 *   fat_count IMAGE RUNS
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "loop_clock.h"

/* A multiple of 3 and of 4 bytes, so that every read holds whole entries
 * (FAT12: whole pairs of them). */
enum { kChunk = 3 << 18 };

static unsigned get16(const uint8_t* at) { return at[0] | at[1] << 8; }
static uint32_t get32(const uint8_t* at) { return get16(at) | (uint32_t)get16(at + 2) << 16; }

/* The free clusters of the image, or exits. */
static uint64_t count(const char* image) {
  int fd = open(image, O_RDONLY | O_CLOEXEC);
  uint8_t boot[512];
  if (fd < 0 || pread(fd, boot, sizeof boot, 0) != (ssize_t)sizeof boot) {
    perror(image);
    exit(1);
  }
  unsigned sector = get16(boot + 11), per_cluster = boot[13], reserved = get16(boot + 14);
  unsigned fats = boot[16], root_entries = get16(boot + 17);
  uint32_t total = get16(boot + 19) ? get16(boot + 19) : get32(boot + 32);
  uint32_t fat_sectors = get16(boot + 22) ? get16(boot + 22) : get32(boot + 36);
  if (sector == 0 || per_cluster == 0) {
    fprintf(stderr, "fat_count: %s: no FAT volume\n", image);
    exit(1);
  }
  uint32_t root_sectors = (root_entries * 32 + sector - 1) / sector;
  uint32_t clusters = (total - reserved - fats * fat_sectors - root_sectors) / per_cluster;
  int bits = clusters < 4085 ? 12 : clusters < 65525 ? 16 : 32;
  uint64_t fat_bytes = (uint64_t)fat_sectors * sector;
  uint8_t* fat = malloc(kChunk + 4);
  if (fat == NULL) exit(1);
  uint64_t free_clusters = 0;
  uint32_t end = clusters + 2;
  for (uint64_t from = 0; from < fat_bytes; from += kChunk) {
    size_t want = from + kChunk < fat_bytes ? kChunk : (size_t)(fat_bytes - from);
    if (pread(fd, fat, want, (off_t)(reserved * (uint64_t)sector + from)) != (ssize_t)want) {
      perror(image);
      exit(1);
    }
    if (bits == 32) {
      for (size_t at = 0; at + 4 <= want; at += 4) {
        uint32_t cluster = (uint32_t)((from + at) / 4);
        if (cluster >= 2 && cluster < end && (get32(fat + at) & 0x0FFFFFFF) == 0) ++free_clusters;
      }
    } else if (bits == 16) {
      for (size_t at = 0; at + 2 <= want; at += 2) {
        uint32_t cluster = (uint32_t)((from + at) / 2);
        if (cluster >= 2 && cluster < end && get16(fat + at) == 0) ++free_clusters;
      }
    } else {
      for (size_t at = 0; at + 3 <= want; at += 3) {
        uint32_t cluster = (uint32_t)((from + at) / 3 * 2);
        unsigned pair = fat[at] | fat[at + 1] << 8 | fat[at + 2] << 16;
        if (cluster >= 2 && cluster < end && (pair & 0xFFF) == 0) ++free_clusters;
        if (cluster + 1 >= 2 && cluster + 1 < end && (pair >> 12) == 0) ++free_clusters;
      }
    }
  }
  free(fat);
  close(fd);
  return free_clusters;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: fat_count IMAGE RUNS\n");
    return 2;
  }
  int runs = atoi(argv[2]);
  for (int run = 0; run < runs; ++run) {
    long long wall = now_ns(), cpu = cpu_ns();
    uint64_t free_clusters = count(argv[1]);
    printf("%lld %lld free=%llu\n", now_ns() - wall, cpu_ns() - cpu, (unsigned long long)free_clusters);
    fflush(stdout);
  }
  return 0;
}
