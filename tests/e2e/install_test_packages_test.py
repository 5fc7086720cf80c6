#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""tools/install-test-packages, the first step of the test command, on lists
of its own: what is installed, or provided by what is, is not asked for; what
is missing is named, and without --yes, CI or a terminal to ask at nothing is
installed. A stand-in apt-get and sudo on the PATH tell whether it was called.

Usage: install_test_packages_test.py [PATH-TO-VOLQUILL] (not used)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "tools", "install-test-packages")
# dpkg is installed wherever this runs; awk is no package of its own, but
# mawk and gawk provide it.
INSTALLED = ["dpkg", "awk"]
MISSING = "vq-no-such-package"


class InstallTestPackagesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vq-test-packages-")
        tools = os.path.join(self.folder, "tools")
        os.makedirs(tools)
        shutil.copy2(SCRIPT, tools)
        self.script = os.path.join(tools, "install-test-packages")
        self.calls = os.path.join(self.folder, "calls")
        stand_ins = os.path.join(self.folder, "bin")
        os.makedirs(stand_ins)
        for name in ("apt-get", "sudo"):
            path = os.path.join(stand_ins, name)
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >> "{self.calls}"\nexit 1\n')
            os.chmod(path, 0o755)
        self.path = stand_ins + os.pathsep + os.environ["PATH"]

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_with(self, packages, *arguments, ci=None):
        with open(os.path.join(self.folder, "tools", "test-packages.txt"), "w") as f:
            f.write("# a comment, then a blank line\n\n" + "".join(p + "\n" for p in packages))
        environment = {k: v for k, v in os.environ.items() if k != "CI"}
        environment["PATH"] = self.path
        if ci is not None:
            environment["CI"] = ci
        result = subprocess.run([self.script, *arguments], env=environment, text=True,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        calls = []
        if os.path.exists(self.calls):
            with open(self.calls) as f:
                calls = f.read().splitlines()
        return result, calls

    def test_what_is_there_is_not_asked_for(self):
        for ci in (None, "true"):
            with self.subTest(ci=ci):
                result, calls = self.run_with(INSTALLED, ci=ci)
                self.assertEqual((result.returncode, result.stdout, result.stderr, calls),
                                 (0, "", "", []))

    def test_without_a_terminal_to_ask_at_nothing_is_installed(self):
        for ci in (None, "false"):
            with self.subTest(ci=ci):
                result, calls = self.run_with(INSTALLED + [MISSING], ci=ci)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(f"missing here:\n  {MISSING}\n", result.stdout)
                self.assertIn("--yes", result.stderr)
                self.assertEqual(calls, [])

    def test_yes_and_ci_install_what_is_missing_and_no_more(self):
        """The stand-in apt-get fails, so the install goes no further."""
        update = "apt-get update -qq" if os.geteuid() == 0 else "sudo apt-get update -qq"
        for arguments, ci in (((("--yes",), None)), ((), "true")):
            with self.subTest(arguments=arguments, ci=ci):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                result, calls = self.run_with(INSTALLED + [MISSING], *arguments, ci=ci)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(calls, [update])

    def test_an_unknown_option_is_refused(self):
        result, calls = self.run_with([MISSING], "--bogus")
        self.assertEqual((result.returncode, calls), (2, []))
        self.assertIn("Usage:", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
