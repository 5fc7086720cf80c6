#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The README's examples, run as a user types them, one after the other in
one folder, with the program given on the PATH: each ends with status 0
and tells what the README says it tells, and the error line that its
troubleshooting quotes is the one standard error gets. (The quick start's
first command is quick_start_test.py's.)

Usage: readme_examples_test.py PATH-TO-VOLQUILL
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from readme_text import code_blocks, readme_section  # noqa: E402

ENVIRONMENT = {k: v for k, v in os.environ.items() if not k.startswith("VOLQUILL_")}
TIMEOUT = 120

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else shutil.which("volquill")
# The sections whose examples run.
EXAMPLE_SECTIONS = ("Drives and paths", "Redirected use")


class ReadmeExamplesTest(unittest.TestCase):
    """The examples in one folder, in the README's order, as a user would
    type them; a pager (`| less`) is for a person to read and is left out."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vq-readme-")
        cls.environment = dict(ENVIRONMENT, PATH=os.path.dirname(PROGRAM) + os.pathsep
                               + ENVIRONMENT["PATH"], HOME=cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def shell(self, script):
        return subprocess.run(["bash", "-c", script], cwd=self.folder, env=self.environment,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=TIMEOUT)

    def test_examples_run_and_tell_what_the_readme_says(self):
        told = {}
        for title in EXAMPLE_SECTIONS:
            for block in code_blocks(readme_section(title)):
                for line in block:
                    if "| less" in line:
                        continue
                    with self.subTest(line=line):
                        result = self.shell(line)
                        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                        told[line] = result.stdout
        # "Page one then tells of 3 subjects, page two of 2 villages, one
        # of them in the forests, and of 1,457,664 acres in groups of 512."
        # The opening's specks are random: the tale from the title on.
        tale = told["volquill floppy.img"].partition("Please wait")[2]
        self.assertIn("numbered 3 ", tale)
        for copy in ("volquill floppy.zip", "volquill floppy.td0"):
            self.assertEqual(told[copy].partition("Please wait")[2], tale, copy)
        with open(os.path.join(self.folder, "tale.txt")) as f:
            whole = " ".join(f.read().split())
        for figure in ("2 subdirectories", "1 villages in his forests", "1,457,664 bytes",
                       "groups of 512 "):
            self.assertIn(figure, whole)

    def test_troubleshooting_quotes_the_line_standard_error_gets(self):
        section = readme_section("Troubleshooting")
        quoted = next(line.strip() for line in section.splitlines()
                      if line.startswith("    volquill: drive A: "))
        path = quoted.split(": ")[2]
        result = self.shell(f"VOLQUILL_DRIVE_A={path} volquill A:")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.splitlines()[-1], quoted)


if __name__ == "__main__":
    for tool in ("mkfs.fat", "mcopy", "mmd", "mattrib", "zip", "dsktrans", "qemu-img"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed (tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
