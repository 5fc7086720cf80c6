#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The options of the Windows program under Wine, answered before the
console is touched: the version as the Linux build tells it, the help for
/? and its kin, an unknown option refused with status 2; the program
stands alone (no DLL but Windows' own), and its zip holds it and the
manual as plain text with Windows' line ends.

Usage: version_test.py VOLQUILL.EXE WINE-PREFIX LINUX-VOLQUILL
"""

import os
import subprocess
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_run import EXE, linux, wine  # noqa: E402

# What a statically linked program may import: Windows' own DLLs.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "shell32.dll", "advapi32.dll", "msvcrt.dll",
               "ucrtbase.dll"}


class Options(unittest.TestCase):
    def test_version_is_the_linux_builds(self):
        for word in ("--version", "-V"):
            run = wine(word)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stdout, linux("--version").stdout)
            self.assertEqual(run.stderr, b"")

    def test_help_words(self):
        for word in ("--help", "-h", "-?", "/?"):
            run = wine(word)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertTrue(run.stdout.startswith(b"Usage: volquill [DRIVE]\n"), run.stdout[:80])
            self.assertIn(b"VOLQUILL_DRIVE_<LETTER>", run.stdout)

    def test_unknown_option(self):
        run = wine("/x")
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stdout, b"")
        self.assertEqual(run.stderr, linux("/x").stderr)

    def test_the_zip_holds_the_program_and_its_manual(self):
        with zipfile.ZipFile(os.path.join(os.path.dirname(EXE), "volquill-windows.zip")) as packed:
            self.assertEqual(sorted(packed.namelist()), ["volquill.exe", "volquill.txt"])
            self.assertEqual(packed.read("volquill.exe"), open(EXE, "rb").read())
            manual = packed.read("volquill.txt").decode("ascii")
        self.assertIn("\r\nNAME\r\n", manual)
        self.assertNotIn("\x1b", manual)
        self.assertNotIn("\b", manual)

    def test_only_windows_dlls(self):
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", EXE], capture_output=True,
                              text=True, check=True).stdout
        imported = {line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
                    if "DLL Name:" in line}
        self.assertTrue(imported, dump[:400])
        self.assertLessEqual(imported, SYSTEM_DLLS)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
