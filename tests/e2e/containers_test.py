#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""One whole run of volquill in tmux at 80x25 over a hard disk in a dynamic
VHD: a disk partitioned by sfdisk, its FAT16 partition made by mkfs.fat
--offset and filled by mtools, converted by qemu-img and mapped whole with
VOLQUILL_DISK_0, so that its partition is C:. Page one, page two and the
closing screen are compared cell for cell with the screens built from the
pages' table and what mtools reports of the raw partition; the exit status
is 0 and the VHD's bytes are the same afterwards. And the same over a
floppy that libdsk's dsktrans made a TeleDisk file of, as drive A:.

Usage: containers_test.py PATH-TO-VOLQUILL
"""

import hashlib
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from fat_tales import make_floppy, tale_of_image, tool  # noqa: E402
from tale_runs import TaleRuns  # noqa: E402
from tmux_screen import tale_screens  # noqa: E402

PARTITION_START = 2048  # sectors


def make_disk(folder):
    """A 40 MiB disk with one primary FAT16 partition; its mtools name."""
    disk = os.path.join(folder, "disk.img")
    with open(disk, "wb") as f:
        f.truncate(40 << 20)
    subprocess.run(["sfdisk", "-q", disk], input=f"label: dos\nstart={PARTITION_START}, type=6\n",
                   text=True, check=True, capture_output=True)
    tool("mkfs.fat", "-F", "16", "--offset", str(PARTITION_START), "-n", "HARDDISK", disk, "30720")
    partition = f"{disk}@@{PARTITION_START * 512}"
    source = os.path.join(folder, "source")
    for name, size, flags in (("COMMAND.COM", 54645, ""), ("IO.SYS", 40774, "+h +s +r"),
                              ("README.TXT", 1500, "+r"), ("SECRET.DAT", 900, "+h")):
        with open(source, "wb") as f:
            f.write(b"q" * size)
        tool("mcopy", "-i", partition, source, "::" + name)
        if flags:
            tool("mattrib", "-i", partition, *flags.split(), "::" + name)
    for name, flags in (("DOS", ""), ("WINDOWS", ""), ("ATTIC", "+h")):
        tool("mmd", "-i", partition, "::" + name)
        if flags:
            tool("mattrib", "-i", partition, flags, "::" + name)
    return disk, partition


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class ContainersTest(TaleRuns):

    def test_a_whole_run_over_a_vhd_disk(self):
        for needed in ("qemu-img", "sfdisk"):
            self.assertIsNotNone(shutil.which(needed), f"{needed} is needed (tools/test-packages.txt)")
        disk, partition = make_disk(self.folder)
        tale = tale_of_image(partition)
        tale.active_drive = "C:"
        self.assertEqual(tale.counts["root"], 7)
        vhd = os.path.join(self.folder, "disk.vhd")
        tool("qemu-img", "convert", "-f", "raw", "-O", "vpc", disk, vhd)
        before = digest(vhd)
        self.tell_whole_tale("C:", {"VOLQUILL_DISK_0": vhd}, "vq-vhd", tale_screens(tale))
        self.assertEqual(digest(vhd), before, "the VHD changed")

    def test_a_whole_run_over_a_teledisk_floppy(self):
        self.assertIsNotNone(shutil.which("dsktrans"), "dsktrans is needed (tools/test-packages.txt)")
        floppy = make_floppy(self.folder)
        tale = tale_of_image(floppy)
        teledisk = os.path.join(self.folder, "floppy.td0")
        tool("dsktrans", "-itype", "raw", "-otype", "tele", floppy, teledisk)
        before = digest(teledisk)
        self.tell_whole_tale("A:", {"VOLQUILL_DRIVE_A": teledisk}, "vq-td0", tale_screens(tale))
        self.assertEqual(digest(teledisk), before, "the TeleDisk file changed")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
