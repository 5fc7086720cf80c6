#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""What a disk container costs over its raw image: the CPU (user + system,
from wait4) of whole runs of the program over a FAT32 volume of 2 GiB and
over a 1.44 MB floppy, each raw as mkfs.fat made it and as qemu-img
converted it (a dynamic VHD, a fixed VHD, qcow2, VMDK), against the same
run over the raw image. One run of each image in every round, the first
round dropped as the one that warms the caches; medians, and their ratio to
the raw image's. The tale each run tells must be the raw image's, byte for
byte, from the opening screen's header on (the specks before it fall where
the time of day sends them).

A run is the whole tale with standard input a pseudo-terminal and standard
output /dev/null: nobody watches it, so its pauses and key waits end at
once and a run is the tale's work without its waiting. With --paused,
standard input is /dev/null instead: the pauses last and the tale ends at
page one (seven seconds a run), as a user's run would.

bench/run calls rows(); alone:

  bench/container_runs.py [--program build-test/volquill] [--runs 21] [--paused]
"""

import argparse
import os
import pty
import statistics
import subprocess
import sys

from printed_table import run_alone

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEFAULT_RUNS = 21
MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1")

# The volumes: a name, mkfs.fat's options and its size in 1 KiB blocks.
VOLUMES = (("2 GiB FAT32", ("-F", "32"), 2 * 1024 * 1024), ("1.44 MB floppy", (), 1440))
# The containers each volume is converted to: a name and qemu-img's options.
CONTAINERS = (("dynamic VHD", ("-O", "vpc")), ("fixed VHD", ("-O", "vpc", "-o", "subformat=fixed")),
              ("qcow2", ("-O", "qcow2")), ("VMDK", ("-O", "vmdk")))
# What a dynamic VHD of the large volume may cost.
TARGET = 1.5


def make_volume(folder, name, options, blocks):
    """A volume with a few files and a village in its root."""
    image = os.path.join(folder, name.replace(" ", "-") + ".img")
    subprocess.run(["mkfs.fat", *options, "-n", "KINGDOM", "-C", image, str(blocks)], check=True,
                   stdout=subprocess.DEVNULL)
    for number, size in enumerate((300_000, 70_000, 5), start=1):
        source = os.path.join(folder, f"FILE{number}.DAT")
        with open(source, "wb") as out:
            out.write(bytes(range(256)) * (size // 256) + b"x" * (size % 256))
        subprocess.run(["mcopy", "-i", image, source, "::"], check=True, env=MTOOLS)
    subprocess.run(["mmd", "-i", image, "::MILL"], check=True, env=MTOOLS)
    return image


def convert(raw, name, options):
    path = raw[:-len(".img")] + "-" + name.replace(" ", "-")
    subprocess.run(["qemu-img", "convert", "-f", "raw", *options, raw, path], check=True)
    return path


def one_run(program, image, paused, terminal):
    """CPU seconds of one whole run over the image, and what it wrote."""
    read, write = os.pipe()
    actions = [(os.POSIX_SPAWN_DUP2, write, 1), (os.POSIX_SPAWN_CLOSE, read)]
    if paused:
        actions.append((os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0))
    else:
        actions.append((os.POSIX_SPAWN_DUP2, terminal, 0))
    pid = os.posix_spawn(program, [program, image], os.environ, file_actions=actions)
    os.close(write)
    with os.fdopen(read, "rb") as out:
        told = out.read()
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"bench: volquill failed over {image}")
    return usage.ru_utime + usage.ru_stime, told


def after_specks(told):
    """The tale's text from the first line that is more than one speck."""
    lines = told.split(b"\n")
    first = next((i for i, line in enumerate(lines) if len(line.decode(errors="replace")) > 1), len(lines))
    return b"\n".join(lines[first:])


def measure(program, images, runs, paused):
    """In each round one run over each image, in turn: each image's CPU
    seconds (the first round dropped) and the tale its last run told."""
    cpu = {image: [] for image in images}
    told = {}
    master, terminal = pty.openpty()
    try:
        for round_number in range(runs + 1):
            for image in images:
                seconds, text = one_run(program, image, paused, terminal)
                told[image] = after_specks(text)
                if round_number > 0:
                    cpu[image].append(seconds)
    finally:
        os.close(master)
        os.close(terminal)
    return {image: statistics.median(samples) for image, samples in cpu.items()}, told


def rows(table, program, folder, runs, paused=False):
    """The rows of bench/run's table: for each volume, each container's
    whole run against the raw image's."""
    how = "to page one, paused" if paused else "unwatched"
    for label, options, blocks in VOLUMES:
        raw = make_volume(folder, label, options, blocks)
        containers = {name: convert(raw, name, qemu) for name, qemu in CONTAINERS}
        cpu, told = measure(program, [raw, *containers.values()], runs, paused)
        for name, image in containers.items():
            ratio = cpu[image] / cpu[raw]
            judged = name == "dynamic VHD" and blocks > 1440
            table.add(f"whole run ({how}) CPU, {label} as {name} vs raw", f"{cpu[image] * 1000:.2f} ms",
                      f"{cpu[raw] * 1000:.2f} ms (raw image)", f"{ratio:.2f}x raw",
                      f"at most {TARGET}x" if judged else "", ratio <= TARGET if judged else None)
        same = all(told[image] == told[raw] for image in containers.values())
        table.add(f"whole run, {label}: the tale over each container", "", "the raw image's",
                  "the same" if same else "differs", "the same", same)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build-test", "volquill"))
    parser.add_argument("--runs", type=int, default=DEFAULT_RUNS)
    parser.add_argument("--paused", action="store_true", help="input from /dev/null: the tale to page one")
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    fill = lambda table, folder: rows(table, program, folder, options.runs, options.paused)
    return run_alone(("mkfs.fat", "mcopy", "mmd", "qemu-img"), "vq-bench-containers-", fill)


if __name__ == "__main__":
    sys.exit(main())
