#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The README's quick start, on a fresh copy of the source tree.

Its first command, run as the README gives it, configures without looking
for a test library, says in one line each what it leaves out, builds in
parallel and makes a program that answers --version. The test presets of
tools/run-tests then configure and build in the same copy (a folder and a
generator of their own), and the first command still works after them.
Asked for, the tests insist on their libraries and name the Debian packages
that hold them.

readme_examples_test.py runs the README's other commands.

Usage: quick_start_test.py PATH-TO-VOLQUILL (not run: the test builds its own)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from readme_text import readme_section  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# A make of an outer build would hand its job server to the inner one.
ENVIRONMENT = {k: v for k, v in os.environ.items()
               if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CMAKE_GENERATOR")}
TIMEOUT = 600


def run(command, folder):
    """A shell command line, as a user types it; its output and status."""
    result = subprocess.run(["bash", "-c", command], cwd=folder, env=ENVIRONMENT, timeout=TIMEOUT,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def readme_first_command():
    """The first command of the README's Quick start, split at its &&."""
    section = readme_section("Quick start")
    line = next(line for line in section.splitlines() if line.startswith("    cmake "))
    return [part.strip() for part in line.split("&&")]


def copy_of_the_source_tree(destination):
    """What a clone would hold: the tracked files as they stand now, and new
    ones not yet added; no build folder."""
    listing = subprocess.run(
        ["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True).stdout.decode()
    for name in filter(None, listing.split("\0")):
        source = os.path.join(SOURCE, name)
        if not os.path.lexists(source):
            continue
        target = os.path.join(destination, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.islink(source):
            os.symlink(os.readlink(source), target)
        else:
            shutil.copy2(source, target)


def cache_entries(build):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        return {line.split(":", 1)[0] for line in f if re.match(r"[A-Za-z_]", line)}


class QuickStartTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vq-quick-start-")
        cls.clone = os.path.join(cls.folder, "volquill")
        copy_of_the_source_tree(cls.clone)
        cls.configure, cls.build, cls.start = readme_first_command()
        cls.configured = run(cls.configure, cls.clone)
        cls.built = run(cls.build, cls.clone)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def assertClean(self, outcome):
        status, output = outcome
        self.assertEqual(status, 0, output)
        self.assertNotRegex(output, r"CMake (Error|Warning)|\berror:|\bwarning:", output)

    def test_readme_command_builds_in_parallel_and_starts_the_program(self):
        self.assertRegex(self.configure, r"^cmake -S \. -B build\b")
        self.assertRegex(self.build, r"^cmake --build build (-j|--parallel)\b")
        self.assertEqual(self.start, "build/volquill")

    def test_configure_looks_for_no_test_library(self):
        self.assertClean(self.configured)
        looked_up = {entry for entry in cache_entries(os.path.join(self.clone, "build"))
                     if re.match(r"(GTest|GTEST|gtest|GMock|VOLQUILL_VTERM)", entry)}
        self.assertEqual(looked_up, set())

    def test_what_is_left_out_is_one_status_line(self):
        """Each optional part is built, or one "-- " line says why not."""
        output = self.configured[1]
        self.assertIn("\n-- Tests: off (-DVOLQUILL_TESTS=ON or tools/run-tests builds them)\n",
                      output)
        build = os.path.join(self.clone, "build")
        for part, product in (("DOS build", "dos/VOLQUILL.COM"),
                              ("Core purity check", "purity/core.checked")):
            with self.subTest(part=part):
                skipped = re.findall(rf"^-- {part}: skipped, .+$", output, re.M)
                self.assertNotEqual(os.path.exists(os.path.join(build, product)), bool(skipped),
                                    output)

    def test_build_makes_the_program(self):
        self.assertClean(self.built)
        status, output = run(f"{self.start} --version", self.clone)
        self.assertEqual(status, 0, output)
        self.assertRegex(output.split("\n")[0], r"^volquill \S+$")

    def test_test_preset_and_first_command_share_nothing(self):
        """Either order in one clone: the first command's build/ (Unix
        Makefiles) beside the preset's own folder (Ninja), and again."""
        steps = ("cmake --preset release",
                 "cmake --build --preset release --target volquill",
                 f"{self.configure} && {self.build}")
        for step in steps:
            with self.subTest(step=step):
                status, output = run(step, self.clone)
                self.assertEqual(status, 0, output)
                self.assertNotIn("does not match the generator", output)
        self.assertTrue(os.access(os.path.join(self.clone, "build-test", "volquill"), os.X_OK))

    def test_asked_for_tests_name_their_missing_package(self):
        """Each library hidden in turn from a build that asks for the tests."""
        cases = (
            ("GoogleTest", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
             "GoogleTest not found (Debian packages libgtest-dev and libgmock-dev)"),
            ("libvterm", "-DCMAKE_IGNORE_PATH='/usr/include;/usr/local/include'",
             "libvterm not found (Debian package libvterm-dev)"),
            ("pkg-config", "-DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON",
             "pkg-config not found (Debian package pkg-config)"),
        )
        for name, hiding, message in cases:
            with self.subTest(hidden=name):
                build = f"build-hidden-{name}"
                status, output = run(
                    f"cmake -S . -B {build} -DVOLQUILL_TESTS=ON {hiding}", self.clone)
                self.assertNotEqual(status, 0, output)
                # CMake wraps its error messages.
                self.assertIn(message, " ".join(output.split()))


if __name__ == "__main__":
    for tool in ("git", "cmake", "ninja", "make", "g++"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed (tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
