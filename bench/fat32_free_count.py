#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The free count of a big FAT32 volume: a sparse 32 GiB image made by
mkfs.fat -C and filled a little with mtools, its whole FAT (8 MB, two
million entries) counted in-process by the bench program against mtools'
minfo on the same image, the two run in turn in the same loop; medians,
the first run of each dropped as the one that warms the caches. The count
must be exact: the free clusters equal minfo's figure.

bench/run calls rows(); alone:

  bench/fat32_free_count.py --bench build-bench/survey_bench [--runs 15]
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# 32 GiB in the 1 KiB blocks mkfs.fat counts.
IMAGE_BLOCKS = 32 * 1024 * 1024
TARGET = 0.8
DEFAULT_RUNS = 15
MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1")  # minfo would refuse the geometry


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


def minfo_free(image):
    text = subprocess.run(["minfo", "-i", image, "::"], check=True, capture_output=True,
                          text=True, env=MTOOLS).stdout
    match = re.search(r"free clusters=(\d+)", text)
    if not match:
        raise SystemExit("bench: minfo printed no free clusters")
    return int(match.group(1))


def minfo_seconds(image):
    """Wall and CPU seconds of one whole minfo process."""
    start = time.perf_counter()
    pid = os.posix_spawnp("minfo", ["minfo", "-i", image, "::"], MTOOLS,
                          file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("bench: minfo failed")
    return seconds, usage.ru_utime + usage.ru_stime


def count_seconds(bench, image):
    """Wall and CPU seconds of one in-process count (its program opens the
    volume and counts twice; the second, with the caches warm, is the one
    taken), and the free clusters it found."""
    out = subprocess.run([bench, "free", image, "2"], check=True, capture_output=True,
                         text=True).stdout.split("\n")
    wall_ns, cpu_ns, found = out[1].split()
    return (int(wall_ns) / 1e9, int(cpu_ns) / 1e9), int(found.removeprefix("free="))


def measure(bench, image, runs):
    """Side by side: in each round one count and one minfo, in turn.
    Medians of (wall, CPU) for each, and the free clusters found."""
    ours, theirs, found = [], [], None
    count_seconds(bench, image)
    minfo_seconds(image)
    for _ in range(runs):
        seconds, found = count_seconds(bench, image)
        ours.append(seconds)
        theirs.append(minfo_seconds(image))
    medians = lambda samples: tuple(statistics.median(s[i] for s in samples) for i in (0, 1))
    return medians(ours), medians(theirs), found


def rows(table, bench, folder, runs):
    """The rows of bench/run's table: wall time against minfo (the target),
    CPU time (which a loaded machine disturbs less), and exactness."""
    image = make_image(folder)
    ours, theirs, found = measure(bench, image, max(runs, DEFAULT_RUNS))
    want = minfo_free(image)
    ratio = ours[0] / theirs[0]
    table.add("free clusters, 32 GiB FAT32 (wall)", f"{ours[0] * 1000:.2f} ms",
              f"{theirs[0] * 1000:.2f} ms", f"{ratio:.2f}x minfo", f"at most {TARGET}x",
              ratio <= TARGET)
    table.add("free clusters, 32 GiB FAT32 (CPU)", f"{ours[1] * 1000:.2f} ms",
              f"{theirs[1] * 1000:.2f} ms", f"{ours[1] / theirs[1]:.2f}x minfo", "", None)
    table.add("free clusters, 32 GiB FAT32 (count)", f"{found:,}", f"{want:,} (minfo)",
              "exact" if found == want else f"off by {found - want:+,}", "exact", found == want)


class PrintedTable:
    """bench/run's table, for a run of this script alone."""

    def __init__(self):
        self.rows = []

    def add(self, *row):
        self.rows.append(row[:-1] + ("" if row[-1] is None else "met" if row[-1] else "MISSED",))

    def print(self):
        for row in self.rows:
            print(" | ".join(str(cell) for cell in row))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", required=True, help="the survey_bench program")
    parser.add_argument("--runs", type=int, default=DEFAULT_RUNS)
    options = parser.parse_args()
    for tool in ("mkfs.fat", "mcopy", "mmd", "minfo"):
        if shutil.which(tool) is None:
            raise SystemExit(f"bench: {tool} is needed")
    folder = tempfile.mkdtemp(prefix="vq-bench-fat32-")
    table = PrintedTable()
    try:
        rows(table, os.path.abspath(options.bench), folder, options.runs)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    table.print()
    return 0 if all(row[-1] != "MISSED" for row in table.rows) else 1


if __name__ == "__main__":
    sys.exit(main())
