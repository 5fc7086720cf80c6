#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill given a path rather than a letter, as a new user types it:
`volquill floppy.img`, `volquill /abs/floppy.img`, `volquill dir`,
`volquill /abs/dir` and `volquill ./dir/` tell, word for word, the tale of
the same path mapped to its letter with VOLQUILL_DRIVE_<L>; a path that
names nothing is said to on standard error before the screen, status 1; a
mapped image that is missing is named under the error stop, on the terminal
once it is restored; --drives lists
the mapped letters; in the C locale the redirected tale is ASCII. The
images are made by mkfs.fat and mtools. Standard input is a terminal of
its own and standard output a pipe, so nothing waits.

Usage: paths_test.py PATH-TO-VOLQUILL
"""

import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from pty_run import Run  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
ERROR_STOP = r"in module VOLQUILL at address [0-9A-F]{4}:[0-9A-F]{4}"


def tool(*command):
    subprocess.run(command, check=True, capture_output=True)


class PathsTest(unittest.TestCase):
    def setUp(self):
        for needed in ("mkfs.fat", "mcopy", "mmd", "mattrib"):
            self.assertIsNotNone(shutil.which(needed), f"{needed} is needed (tools/test-packages.txt)")
        self.folder = tempfile.mkdtemp(prefix="vq-paths-")
        self.addCleanup(shutil.rmtree, self.folder)
        readme = os.path.join(self.folder, "README.TXT")
        with open(readme, "wb") as f:
            f.write(b"Once upon a time\r\n")
        floppy = os.path.join(self.folder, "floppy.img")
        tool("mkfs.fat", "-C", "-n", "FAIRY", floppy, "1440")
        tool("mcopy", "-i", floppy, readme, "::README.TXT")
        tool("mmd", "-i", floppy, "::MILL")
        tool("mmd", "-i", floppy, "::FOREST")
        tool("mattrib", "-i", floppy, "+h", "::FOREST")
        folder = os.path.join(self.folder, "dir")
        os.makedirs(os.path.join(folder, "VILLAGE"))
        for name in ("ONE.TXT", "TWO.TXT", ".hidden"):
            with open(os.path.join(folder, name), "w") as f:
                f.write(name)

    def run_program(self, arguments, environment=None, locale="C.UTF-8"):
        """The status, standard output and standard error of one run."""
        keys, terminal = pty.openpty()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm", "LC_ALL": locale}
        env.update(environment or {})
        try:
            ran = subprocess.run([PROGRAM, *arguments], cwd=self.folder, env=env, stdin=terminal,
                                 capture_output=True, timeout=60)
        finally:
            os.close(keys)
            os.close(terminal)
        return ran.returncode, ran.stdout, ran.stderr.decode()

    def test_a_path_tells_what_the_same_path_mapped_tells(self):
        absolute = self.folder
        rows = [
            (["floppy.img"], "A", "floppy.img"),
            ([f"{absolute}/floppy.img"], "A", "floppy.img"),
            (["dir"], "D", "dir"),
            ([f"{absolute}/dir"], "D", "dir"),
            (["./dir/"], "D", "dir"),
        ]
        for arguments, letter, mapped in rows:
            with self.subTest(arguments=arguments):
                status, text, errors = self.run_program(arguments)
                self.assertEqual((status, errors), (0, ""))
                want_status, want, _ = self.run_program([f"{letter}:"], {f"VOLQUILL_DRIVE_{letter}": mapped})
                self.assertEqual(want_status, 0)
                self.assertIn(f"Active Drive:  {letter}:\n".encode(), text)
                # The specks before the header are placed by the time of day.
                text, want = (t[t.index(b"Evaluator"):] for t in (text, want))
                if letter == "D":
                    # The host's free space changes between two runs.
                    text, want = (re.sub(rb"[0-9,]{9,}", b"N", t) for t in (text, want))
                self.assertTrue(text == want, "the tales differ")
                self.assertIn(b"Thanks for trying", text)

    def test_what_cannot_be_a_drive_is_named(self):
        rows = [
            # A path that names nothing: before the screen, nothing on standard output.
            (["nosuch.img"], {}, "volquill: nosuch.img: No such file or directory\n", False),
            (["some/folder"], {}, "volquill: some/folder: No such file or directory\n", False),
            (["README.TXT"], {}, "volquill: README.TXT: no FAT file system, partition table or "
                                 "ISO 9660 volume found in it\n", False),
            # A mapped image that is missing: the error stop, then its cause.
            (["A:"], {"VOLQUILL_DRIVE_A": "gone.img"},
             f"volquill: Disk not ready {ERROR_STOP}\nvolquill: drive A: gone.img: No such file or directory\n",
             True),
        ]
        for arguments, environment, errors, screen in rows:
            with self.subTest(arguments=arguments, environment=environment):
                status, text, got = self.run_program(arguments, environment)
                self.assertEqual(status, 1)
                self.assertRegex(got, "^" + errors + "$")
                self.assertEqual(bool(text), screen)

    def test_on_the_terminal_the_cause_comes_once_it_is_restored(self):
        run = Run(["A:"], env={"VOLQUILL_DRIVE_A": "gone.img", "LC_ALL": "C.UTF-8"}, cwd=self.folder)
        # A key typed before the wait begins is thrown away, as DOS did.
        run.wait_for(b"Hitanykeytoreturntosystem", 0.5)
        run.press()
        self.assertEqual(run.finish(), 1)
        line = b"volquill: drive A: gone.img: No such file or directory\r\n"
        self.assertTrue(run.raw.endswith(line), run.raw[-200:])
        # After the terminal's restore: the cursor shown again.
        self.assertGreater(run.raw.rindex(line), run.raw.rindex(b"\x1b[?25h"))

    def test_a_broken_drive_on_another_letter_is_never_opened(self):
        os.mkfifo(os.path.join(self.folder, "fifo"))
        status, text, errors = self.run_program(
            ["A:"], {"VOLQUILL_DRIVE_A": "floppy.img", "VOLQUILL_DRIVE_Y": "fifo", "VOLQUILL_DRIVE_Z": "gone.img"})
        self.assertEqual((status, errors), (0, ""))
        self.assertIn(b"Thanks for trying", text)

    def test_the_drives_are_listed(self):
        os.mkfifo(os.path.join(self.folder, "fifo"))
        status, text, errors = self.run_program(
            ["--drives"], {"VOLQUILL_DRIVE_A": "floppy.img", "VOLQUILL_DRIVE_D": "dir",
                           "VOLQUILL_DRIVE_F": "fifo", "VOLQUILL_DRIVE_G": "gone.img"})
        self.assertEqual((status, errors), (0, ""))
        lines = text.decode().splitlines()
        self.assertEqual(lines[0], "A: floppy.img: FAT12 volume, raw image, 1,457,664 bytes")
        self.assertRegex(lines[1], r"^C: /: folder, [0-9,]+ bytes$")
        self.assertRegex(lines[2], r"^D: dir: folder, [0-9,]+ bytes$")
        self.assertEqual(lines[3:], ["F: fifo: a FIFO, not a disk image", "G: gone.img: No such file or directory"])

    def test_the_c_locale_gets_the_screens_ascii(self):
        status, text, _ = self.run_program(["floppy.img"], locale="C")
        self.assertEqual(status, 0)
        self.assertTrue(all(byte < 0x80 for byte in text), "a byte outside ASCII")
        status, utf8, _ = self.run_program(["floppy.img"])
        self.assertNotEqual(text, utf8)
        self.assertEqual(len(text.splitlines()), len(utf8.splitlines()))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
