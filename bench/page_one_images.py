#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""How late page one comes over large images: the whole tale of drive D:
mapped to the image (input from /dev/null, which ends the tale at page
one; output a pipe read here) less the same over a 1.44 MB floppy image,
one run of each in every round, in turn; medians. Each run gives two
spans: from its start to page one, and from the wait line (drawn as the
title's pause begins) to page one, which leaves out the up to 55 ms the
pauses vary by as they end on the clock's ticks. Every image is weighed
with its pages in the page cache and with them dropped before each run
(posix_fadvise), as for an image read for the first time. The images:

  32 GiB FAT32   sparse, made by mkfs.fat -C with 4 KiB clusters: a FAT
                 of 32 MB, which the free count reads whole
  60,000 entries a 512 MiB FAT32 whose root holds 60,000 files, the
                 directory written here (mkfs.fat, then the root's chain
                 and entries put in place), as mtools would take minutes

The image is read while the opening and title screens wait, so what is
left is what it takes past them. bench/run calls rows(); alone, with one
or more programs (each weighed in the same rounds, in turn):

  bench/page_one_images.py --program build-test/volquill [--program other/volquill] [--runs 5]
"""

import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT_FILES = 60000
TICK_SECONDS = 65536 / 1193180
DEFAULT_RUNS = 3


def make_floppy(folder):
    image = os.path.join(folder, "page-one-floppy.img")
    subprocess.run(["mkfs.fat", "-C", image, "1440"], check=True, stdout=subprocess.DEVNULL)
    return image


def make_large(folder):
    image = os.path.join(folder, "page-one-32g.img")
    subprocess.run(["mkfs.fat", "-F", "32", "-s", "8", "-n", "BIGFAT", "-C", image, str(32 * 1024 * 1024)],
                   check=True, stdout=subprocess.DEVNULL)
    return image


def make_wide_root(folder, files=ROOT_FILES):
    """A FAT32 image whose root holds so many empty files: the root's
    cluster chain laid after its first cluster in both FATs, the entries
    after the volume label mkfs.fat wrote, the FSInfo free count marked
    unknown."""
    image = os.path.join(folder, "page-one-wide.img")
    subprocess.run(["mkfs.fat", "-F", "32", "-s", "8", "-n", "WIDEROOT", "-C", image, str(512 * 1024)],
                   check=True, stdout=subprocess.DEVNULL)
    with open(image, "r+b") as disk:
        boot = disk.read(512)
        sector, per_cluster, reserved, fats = struct.unpack_from("<HBHB", boot, 11)
        fat_sectors, _, _, root_cluster, fsinfo = struct.unpack_from("<IHHIH", boot, 36)
        cluster_bytes = sector * per_cluster
        data = (reserved + fats * fat_sectors) * sector
        entries = [b"WIDEROOT   \x08" + bytes(20)]
        for number in range(files):
            entries.append(b"F%07d" % number + b"TXT\x20" + bytes(10) + struct.pack("<HHHI", 0x6000, 0x5A21, 0, 0))
        bytes_needed = (len(entries) + 1) * 32
        clusters = (bytes_needed + cluster_bytes - 1) // cluster_bytes
        chain = list(range(root_cluster, root_cluster + clusters))
        fat = bytearray()
        for i, cluster in enumerate(chain):
            fat += struct.pack("<I", chain[i + 1] if i + 1 < len(chain) else 0x0FFFFFFF)
        for copy in range(fats):
            disk.seek((reserved + copy * fat_sectors) * sector + root_cluster * 4)
            disk.write(fat)
        directory = b"".join(entries).ljust(clusters * cluster_bytes, b"\0")
        disk.seek(data + (root_cluster - 2) * cluster_bytes)
        disk.write(directory)
        disk.seek(fsinfo * sector + 488)
        disk.write(struct.pack("<II", 0xFFFFFFFF, 0xFFFFFFFF))
    return image


def drop_pages(path):
    """The image's pages out of the page cache, as after a reboot or for
    an image larger than the memory: its next reads go to the disk."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def tale_to_page_one(program, image, cold):
    """One whole tale of drive D: over the image: the seconds from its
    start to page one, and from the wait line (drawn as the title's pause
    begins) to page one. The pauses end on the clock's ticks, so the
    whole tale varies by up to a tick (55 ms) with the moment it starts;
    from the wait line, the pause is a whole number of ticks."""
    if cold:
        drop_pages(image)
    # Started at a moment chosen at random within a tick, so that the
    # runs in turn do not each begin at the same place in it.
    time.sleep(random.uniform(0, TICK_SECONDS))
    env = dict(os.environ, VOLQUILL_DRIVE_D=image)
    read, write = os.pipe()
    start = time.perf_counter()
    with open(os.devnull, "rb") as keys:
        process = subprocess.Popen([program, "D:"], stdin=keys, stdout=write, env=env)
    os.close(write)
    text, waited, page = b"", None, None
    with os.fdopen(read, "rb", buffering=0) as out:
        while chunk := out.read(65536):
            now = time.perf_counter()
            text += chunk
            if waited is None and b"Please wait" in text:
                waited = now
            if page is None and b"Page 1" in text:
                page = now
    if process.wait() != 0 or waited is None or page is None:
        raise SystemExit(f"bench: {program} did not tell page one over {image}")
    return page - start, page - waited


def measure(programs, images, runs, cold):
    """Per program and image, the medians of both spans; each round runs
    every program over every image in turn."""
    times = {(p, i): [] for p in programs for i in images}
    for _ in range(runs):
        for program in programs:
            for name, image in images.items():
                times[(program, name)].append(tale_to_page_one(program, image, cold))
    return {key: tuple(statistics.median(s[k] for s in samples) for k in (0, 1)) for key, samples in times.items()}


def images_in(folder):
    return {"floppy": make_floppy(folder), "32 GiB FAT32": make_large(folder),
            f"{ROOT_FILES:,} root entries": make_wide_root(folder)}


def delays(programs, folder, runs):
    """Rows of (program, image, pages, whole tale's delay, delay after the
    wait line, the floppy's whole tale): each less the floppy's."""
    images = images_in(folder)
    found = []
    for cold in (False, True):
        medians = measure(programs, images, runs, cold)
        for program in programs:
            bare = medians[(program, "floppy")]
            for name in images:
                if name == "floppy":
                    continue
                whole, after_wait = medians[(program, name)]
                found.append((program, name, "pages dropped" if cold else "pages cached",
                              whole - bare[0], after_wait - bare[1], bare[0]))
    return found


def rows(table, program, folder, runs):
    """bench/run's rows: page one's delay over each image, with its pages
    in the page cache and dropped from it."""
    for _, name, pages, whole, after_wait, bare in delays([program], folder, runs):
        table.add(f"page one's delay, image of {name}, {pages}", f"{after_wait * 1000:.0f} ms after the wait line",
                  f"{bare:.2f} s (floppy image)", f"whole tale {whole * 1000:+.0f} ms", "", None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("--runs", type=int, default=DEFAULT_RUNS)
    options = parser.parse_args()
    if shutil.which("mkfs.fat") is None:
        raise SystemExit("bench: mkfs.fat is needed")
    programs = [os.path.abspath(p) for p in options.program]
    folder = tempfile.mkdtemp(prefix="vq-bench-images-")
    try:
        found = delays(programs, folder, options.runs)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for program, name, pages, whole, after_wait, bare in found:
        print(f"{program} | page one's delay, image of {name}, {pages} | {after_wait * 1000:.1f} ms after the "
              f"wait line | whole tale {whole * 1000:+.1f} ms | {bare:.3f} s (floppy image)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
