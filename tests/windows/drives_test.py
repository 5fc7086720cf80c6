#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The Windows program's drives under Wine, each told with the Linux
build's figures for the same medium: a Wine drive letter over a folder (a
link in the prefix's dosdevices, as Wine maps its drives) with hidden,
system and read-only subjects and villages; a floppy image, a CD-ROM image
and a partition of a disk and an ImageDisk floppy mapped with
VOLQUILL_DRIVE_<L> by their Windows paths, and a floppy as a fixed and a
dynamic VHD; paths as the drive; the drive
list; a mapped path that is not there, an unmapped letter, and a
container this build has no reader for. Redirected, so that the whole
tale's text is compared: the tale, its exit status and its error line.

Usage: drives_test.py VOLQUILL.EXE WINE-PREFIX LINUX-VOLQUILL WITNESS
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_run import LINUX, after_specks, dosdevice, linux, same_tale, wine, wine_path  # noqa: E402

MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1")
MAKE_IMD = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "host",
                        "containers", "make_imd.py")
KEYS = b"xx"  # one key for each page


def tool(*arguments):
    subprocess.run(arguments, check=True, capture_output=True, env=MTOOLS)


def make_folder(root):
    """Subjects and villages whose attributes Wine and the Linux build both
    read: a leading dot (hidden), no write permission (read-only), the
    user.DOSATTRIB value Wine and Samba store (system; a hidden village)."""
    land = os.path.join(root, "land")
    for folder in ("VILLAGE", "Mill by the river", ".forest", "HIDDEN"):
        os.makedirs(os.path.join(land, folder))
    for name, text in (("README.TXT", "once"), ("Tales of old.text", "upon"), (".secret", "a"),
                       ("ro.txt", "time"), ("SYSTEM.SYS", "there")):
        with open(os.path.join(land, name), "w") as f:
            f.write(text * 100)
    os.chmod(os.path.join(land, "ro.txt"), 0o444)
    os.setxattr(os.path.join(land, "SYSTEM.SYS"), "user.DOSATTRIB", b"0x4")
    os.setxattr(os.path.join(land, "HIDDEN"), "user.DOSATTRIB", b"0x12")
    return land


def make_floppy(folder):
    image = os.path.join(folder, "floppy.img")
    tool("mkfs.fat", "-C", "-n", "FAIRY", image, "1440")
    source = os.path.join(folder, "source.txt")
    with open(source, "w") as f:
        f.write("Once upon a time\r\n" * 40)
    for name, flags in (("README.TXT", ""), ("IO.SYS", "+h +s +r"), ("SECRET.DAT", "+h")):
        tool("mcopy", "-i", image, source, "::" + name)
        if flags:
            tool("mattrib", "-i", image, *flags.split(), "::" + name)
    tool("mmd", "-i", image, "::MILL")
    tool("mmd", "-i", image, "::FOREST")
    tool("mattrib", "-i", image, "+h", "::FOREST")
    return image


class Drives(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.access(LINUX, os.X_OK), f"the Linux build {LINUX} is needed")
        for needed in ("mkfs.fat", "mcopy", "mattrib", "mmd", "genisoimage", "sfdisk", "qemu-img"):
            self.assertIsNotNone(shutil.which(needed) or shutil.which(needed, path="/usr/sbin:/sbin"),
                                 f"{needed} is needed (tools/test-packages.txt)")
        # tmpfs where there is one: its free space moves less than a disk's.
        base = "/dev/shm" if os.path.isdir("/dev/shm") else None
        self.folder = tempfile.mkdtemp(prefix="vq-windows-", dir=base)
        self.links = []

    def tearDown(self):
        for link in self.links:
            os.remove(link)
        shutil.rmtree(self.folder, ignore_errors=True)

    def assert_same_as_linux(self, windows_arguments, windows_env, linux_arguments, linux_env,
                             cwd=None):
        # The free space of a folder's disk may move between the two runs:
        # the same figures in one of a few tries.
        # The two side by side: the pauses last as long as on the screen.
        for attempt in range(3):
            with ThreadPoolExecutor(2) as runs:
                windows_future = runs.submit(wine, *windows_arguments, env=windows_env,
                                             input_bytes=KEYS, cwd=cwd)
                linux_future = runs.submit(linux, *linux_arguments, env=linux_env, input_bytes=KEYS,
                                           cwd=cwd)
                windows_run, linux_run = windows_future.result(), linux_future.result()
            try:
                same_tale(self, windows_run, linux_run)
                return windows_run
            except AssertionError:
                if attempt == 2:
                    raise
        return None

    def test_a_wine_drive_over_a_folder(self):
        land = make_folder(self.folder)
        self.links.append(dosdevice("m", land))
        run = self.assert_same_as_linux(["M:"], {}, ["M:"], {"VOLQUILL_DRIVE_M": land})
        text = run.stdout.decode()
        self.assertIn("numbered 9 .", text)  # five files and four villages
        self.assertIn("there were 1 system files", text)
        self.assertIn("The king had 2 villages in his forests", text)

    def test_a_floppy_image_by_its_windows_path(self):
        image = make_floppy(self.folder)
        run = self.assert_same_as_linux(["A:"], {"VOLQUILL_DRIVE_A": wine_path(image)},
                                        ["A:"], {"VOLQUILL_DRIVE_A": image})
        self.assertIn("1,457,664", run.stdout.decode())

    def test_paths_as_the_drive(self):
        """A path is the drive of the letter DOS would have given it."""
        make_floppy(self.folder)
        os.makedirs(os.path.join(self.folder, "games", "CHESS"))
        for word, letter in (("floppy.img", "A:"), (os.path.join(".", "games"), "D:")):
            with self.subTest(word=word):
                windows_word = word.replace("/", "\\")
                run = self.assert_same_as_linux([windows_word], {}, [word], {}, cwd=self.folder)
                self.assertIn(f"Active Drive:  {letter}", run.stdout.decode())
        missing = wine("nosuch.img", cwd=self.folder)
        self.assertEqual((missing.returncode, missing.stdout), (1, b""))
        self.assertTrue(missing.stderr.startswith(b"volquill: nosuch.img: "), missing.stderr)

    def test_an_imagedisk_floppy(self):
        """ImageDisk, whose header ends in a Ctrl+Z: read as bytes, never as text."""
        image = make_floppy(self.folder)
        imd = os.path.join(self.folder, "floppy.imd")
        subprocess.run([sys.executable, MAKE_IMD, image, imd, "80", "2", "18", "--interleave"],
                       check=True)
        self.assert_same_as_linux(["A:"], {"VOLQUILL_DRIVE_A": wine_path(imd)},
                                  ["A:"], {"VOLQUILL_DRIVE_A": imd})

    def test_vhd_floppies(self):
        """Fixed and dynamic VHDs, which the program reads itself, with no
        reader module."""
        image = make_floppy(self.folder)
        for name, options in (("dynamic.vhd", ()), ("fixed.vhd", ("-o", "subformat=fixed"))):
            with self.subTest(name=name):
                vhd = os.path.join(self.folder, name)
                subprocess.run(["qemu-img", "convert", "-O", "vpc", *options, image, vhd], check=True)
                self.assert_same_as_linux(["A:"], {"VOLQUILL_DRIVE_A": wine_path(vhd)},
                                          ["A:"], {"VOLQUILL_DRIVE_A": vhd})

    def test_a_cd_rom_image(self):
        tree = os.path.join(self.folder, "cd")
        os.mkdir(tree)
        for name in ("README.TXT", "SECRET.DAT"):
            with open(os.path.join(tree, name), "w") as f:
                f.write("hello\n")
        image = os.path.join(self.folder, "cd.iso")
        tool("genisoimage", "-quiet", "-V", "FAIRYCD", "-hidden", "SECRET.DAT", "-o", image, tree)
        self.assert_same_as_linux(["E:"], {"VOLQUILL_DRIVE_E": wine_path(image)},
                                  ["E:"], {"VOLQUILL_DRIVE_E": image})

    def test_a_partition_of_a_disk(self):
        disk = os.path.join(self.folder, "disk.img")
        with open(disk, "wb") as f:
            f.truncate(32 << 20)
        subprocess.run(["sfdisk", "-q", disk], input=b"label: dos\nstart=2048, size=20480, type=6\n"
                       b"start=22528, type=1\n", check=True, capture_output=True)
        tool("mkfs.fat", "-F", "16", "--offset", "2048", "-n", "FIRST", disk, "10240")
        tool("mkfs.fat", "-F", "12", "--offset", "22528", "-n", "SECOND", disk, "4096")
        self.assert_same_as_linux(["F:"], {"VOLQUILL_DRIVE_F": wine_path(disk) + "#2"},
                                  ["F:"], {"VOLQUILL_DRIVE_F": disk + "#2"})

    def test_drives_that_fail(self):
        """The same tale and status as the Linux build's; the line that names
        the path in Windows' words."""
        missing = os.path.join(self.folder, "no-such-floppy.img")
        cases = [
            # a mapped path that is not there: the drive is not ready
            ("A:", {"VOLQUILL_DRIVE_A": wine_path(missing)}, {"VOLQUILL_DRIVE_A": missing},
             f"volquill: drive A: {wine_path(missing)}: ".encode()),
            # an empty setting unmaps a letter
            ("Q:", {"VOLQUILL_DRIVE_Q": ""}, {"VOLQUILL_DRIVE_Q": ""}, None),
        ]
        for drive, windows_env, linux_env, line in cases:
            with self.subTest(drive=drive, env=linux_env):
                with ThreadPoolExecutor(2) as runs:
                    windows_future = runs.submit(wine, drive, env=windows_env, input_bytes=KEYS)
                    linux_future = runs.submit(linux, drive, env=linux_env, input_bytes=KEYS)
                    windows_run, linux_run = windows_future.result(), linux_future.result()
                self.assertEqual((windows_run.returncode, linux_run.returncode), (1, 1))
                self.assertEqual(after_specks(windows_run.stdout.decode()),
                                 after_specks(linux_run.stdout.decode()))
                error_stop = linux_run.stderr.splitlines(True)[0]
                self.assertTrue(windows_run.stderr.startswith(error_stop), windows_run.stderr)
                if line:
                    self.assertIn(line, windows_run.stderr)

    def test_the_drive_list(self):
        image = make_floppy(self.folder)
        missing = wine_path(os.path.join(self.folder, "nope.img"))
        run = wine("--drives", env={"VOLQUILL_DRIVE_A": wine_path(image), "VOLQUILL_DRIVE_Q": missing,
                                    "VOLQUILL_DRIVE_Z": ""})
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stdout.decode().splitlines()
        self.assertIn(f"A: {wine_path(image)}: image, 1,457,664 bytes", lines)
        self.assertTrue(any(line.startswith(f"Q: {missing}: ") for line in lines), lines)
        self.assertTrue(any(line.startswith("C: C:\\: folder, ") for line in lines), lines)
        self.assertFalse(any(line.startswith("Z:") for line in lines), lines)

    def test_a_container_left_out(self):
        image = make_floppy(self.folder)
        vhd = os.path.join(self.folder, "floppy.vhdx")
        subprocess.run(["qemu-img", "convert", "-O", "vhdx", image, vhd], check=True)
        run = wine("D:", env={"VOLQUILL_DRIVE_D": wine_path(vhd)}, input_bytes=KEYS)
        self.assertEqual(run.returncode, 1)
        self.assertIn(f"volquill: drive D: {wine_path(vhd)}: the program was built without VHD/VHDX "
                      "support\n".encode(), run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
