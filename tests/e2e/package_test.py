#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill as a user gets it: the manual page renders without a warning,
`cmake --install` puts the program and the page in place, and the Debian
package from CPack holds both and needs nothing beyond the C++ runtime.

Usage: package_test.py PATH-TO-VOLQUILL (in its build folder)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
BUILD = os.path.dirname(PROGRAM)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANUAL = os.path.join(SOURCE, "doc", "volquill.1")
RUNTIME = {"libc6", "libstdc++6", "libgcc-s1"}
# A locale that every machine has: man warns of one it cannot set.
MAN_ENVIRONMENT = dict({k: v for k, v in os.environ.items() if not k.startswith("LC_")},
                       LANG="C.UTF-8", MANWIDTH="80")


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **options)


class ManualTest(unittest.TestCase):
    def test_renders_without_warnings(self):
        for command in (["groff", "-ww", "-man", "-z", MANUAL],
                        ["man", "--warnings", "-l", MANUAL]):
            with self.subTest(command=command[0]):
                result = run(*command, env=MAN_ENVIRONMENT)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")

    def test_tells_what_the_program_reads(self):
        text = run("man", "-l", MANUAL, env=MAN_ENVIRONMENT).stdout
        for word in ("SYNOPSIS", "--help", "--version", "VOLQUILL_DRIVE_", "VOLQUILL_BLINK",
                     "NO_COLOR", "LC_CTYPE", "EXIT STATUS", "TERMINALS", "kitty"):
            self.assertIn(word, text)


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vq-install-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_install_gives_the_program_and_its_page(self):
        prefix = os.path.join(self.folder, "prefix")
        result = run("cmake", "--install", BUILD, "--prefix", prefix)
        self.assertEqual(result.returncode, 0, result.stderr)
        program = os.path.join(prefix, "bin", "volquill")
        page = os.path.join(prefix, "share", "man", "man1", "volquill.1")
        self.assertTrue(os.access(program, os.X_OK))
        with open(page) as installed, open(MANUAL) as source:
            self.assertEqual(installed.read(), source.read())
        self.assertEqual(run(program, "--version").stdout, "volquill 1.0\n")

    def test_debian_package(self):
        result = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                     "-G", "DEB", "-B", self.folder)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        packages = [name for name in os.listdir(self.folder) if name.endswith(".deb")]
        self.assertEqual(len(packages), 1, packages)
        package = os.path.join(self.folder, packages[0])

        listing = run("dpkg-deb", "-c", package).stdout
        files = {line.split()[-1] for line in listing.splitlines() if not line.startswith("d")}
        self.assertEqual(files, {"./usr/bin/volquill", "./usr/share/man/man1/volquill.1"})

        fields = {name: run("dpkg-deb", "-f", package, name).stdout.strip()
                  for name in ("Package", "Version", "Depends")}
        self.assertEqual(fields["Package"], "volquill")
        self.assertEqual(fields["Version"], "1.0.0")
        depends = {re.split(r"[\s(]", item.strip())[0] for item in fields["Depends"].split(",")}
        self.assertIn("libc6", depends)
        self.assertLessEqual(depends, RUNTIME, fields["Depends"])

        unpacked = os.path.join(self.folder, "unpacked")
        self.assertEqual(run("dpkg-deb", "-x", package, unpacked).returncode, 0)
        program = os.path.join(unpacked, "usr", "bin", "volquill")
        self.assertEqual(run(program, "--version").stdout, "volquill 1.0\n")


if __name__ == "__main__":
    for tool in ("man", "groff", "cmake", "cpack", "dpkg-deb", "dpkg-shlibdeps"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed (tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
