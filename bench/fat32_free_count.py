#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The free count of a FAT32 volume weighed against true counts of its
FAT: a bare C count of the same image (bench/fat_count.c: the boot sector,
then the first FAT read and counted on one thread) and fsck.fat -n, which
reads the whole FAT too. All three as whole processes, run in turn in the
same loop, the first round dropped as the one that warms the caches;
medians. The program's count is survey_bench's "free" (the volume opened,
its FAT counted on the threads it takes). The count must be exact: the
same free clusters as both references.

The images: a sparse 32 GiB one made by mkfs.fat -C and filled a little
with mtools (8 MB of FAT, two million entries), and bench/run's 1 GiB one.
bench/run calls rows(); alone:

  bench/fat32_free_count.py --bench build-bench/survey_bench \
      --fat-count build-bench/fat_count [--runs 15]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

from printed_table import run_alone

# 32 GiB in the 1 KiB blocks mkfs.fat counts.
IMAGE_BLOCKS = 32 * 1024 * 1024
DEFAULT_RUNS = 15
MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1")  # mtools would refuse the geometry


def make_image(folder):
    """The image and a few files on it: some clusters used, at its start."""
    image = os.path.join(folder, "fat32-32g.img")
    subprocess.run(["mkfs.fat", "-F", "32", "-n", "BIGFAT", "-C", image, str(IMAGE_BLOCKS)],
                   check=True, stdout=subprocess.DEVNULL)
    for number, size in enumerate((1 << 20, 300_000, 70_000, 5), start=1):
        source = os.path.join(folder, f"FILE{number}.DAT")
        with open(source, "wb") as out:
            out.write(bytes(range(256)) * (size // 256) + b"x" * (size % 256))
        subprocess.run(["mcopy", "-i", image, source, "::"], check=True, env=MTOOLS)
    subprocess.run(["mmd", "-i", image, "::SUB", "::SUB/DEEPER"], check=True, env=MTOOLS)
    return image


def timed(command):
    """Wall and CPU seconds of one whole process, and its standard output."""
    read, write = os.pipe()
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, write, 1), (os.POSIX_SPAWN_CLOSE, read)])
    os.close(write)
    with os.fdopen(read) as out:
        text = out.read()
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"bench: {command[0]} failed")
    return (seconds, usage.ru_utime + usage.ru_stime), text


def free_of(name, text):
    """The free clusters each of the three prints."""
    if name == "fsck.fat":
        match = re.search(r"(\d+)/(\d+) clusters", text)
        if not match:
            raise SystemExit("bench: fsck.fat printed no cluster count")
        return int(match.group(2)) - int(match.group(1))
    return int(re.search(r"free=(\d+)", text).group(1))


def in_process_seconds(text):
    """The wall and CPU seconds a bench program measured around its count."""
    wall_ns, cpu_ns = text.split()[:2]
    return int(wall_ns) / 1e9, int(cpu_ns) / 1e9


def measure(commands, runs):
    """In each round one run of each command, in turn, after a round that
    warms the caches: medians of (wall, CPU) of each whole process, and of
    the count alone where the program measures it; the free clusters each
    found."""
    whole = {name: [] for name in commands}
    inside = {name: [] for name in commands if name != "fsck.fat"}
    found = {}
    for _ in range(runs + 1):
        for name, command in commands.items():
            seconds, text = timed(command)
            whole[name].append(seconds)
            if name in inside:
                inside[name].append(in_process_seconds(text))
            found[name] = free_of(name, text)
    medians = lambda samples: {name: tuple(statistics.median(s[i] for s in got[1:]) for i in (0, 1))
                               for name, got in samples.items()}
    return medians(whole), medians(inside), found


def add_rows(table, label, ours, theirs, reference):
    for what, i in (("wall", 0), ("CPU", 1)):
        table.add(f"free clusters, {label}, {what}", f"{ours[i] * 1000:.2f} ms", f"{theirs[i] * 1000:.2f} ms",
                  f"{ours[i] / theirs[i]:.2f}x {reference}", "", None)


def weigh(table, bench, fat_count, image, label, runs):
    """The rows for one image: the program's count against the bare count,
    both in-process (the count alone, the volume opened included), and
    against the bare count and fsck.fat -n as whole processes (survey_bench
    starts with the container libraries linked in); and exactness."""
    commands = {"volquill": [bench, "free", image, "1"], "bare count": [fat_count, image, "1"],
                "fsck.fat": ["fsck.fat", "-n", image]}
    whole, inside, found = measure(commands, runs)
    add_rows(table, f"{label} (in-process)", inside["volquill"], inside["bare count"], "the bare count")
    add_rows(table, f"{label} (whole processes)", whole["volquill"], whole["bare count"], "the bare count")
    add_rows(table, f"{label} (whole processes)", whole["volquill"], whole["fsck.fat"], "fsck.fat -n")
    exact = found["volquill"] == found["bare count"] == found["fsck.fat"]
    table.add(f"free clusters, {label} (count)", f"{found['volquill']:,}",
              f"{found['bare count']:,} (bare count), {found['fsck.fat']:,} (fsck.fat -n)",
              "exact" if exact else "differs", "exact", exact)


def rows(table, bench, fat_count, folder, runs):
    """The 32 GiB image's rows of bench/run's table."""
    image = make_image(folder)
    weigh(table, bench, fat_count, image, "32 GiB FAT32", max(runs, DEFAULT_RUNS))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", required=True, help="the survey_bench program")
    parser.add_argument("--fat-count", required=True, help="the fat_count program")
    parser.add_argument("--runs", type=int, default=DEFAULT_RUNS)
    options = parser.parse_args()
    bench, fat_count = os.path.abspath(options.bench), os.path.abspath(options.fat_count)
    fill = lambda table, folder: rows(table, bench, fat_count, folder, options.runs)
    return run_alone(("mkfs.fat", "mcopy", "mmd", "fsck.fat"), "vq-bench-fat32-", fill)


if __name__ == "__main__":
    sys.exit(main())
