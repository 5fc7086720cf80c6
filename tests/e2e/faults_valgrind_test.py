#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Whole runs of the built program under valgrind's memcheck, on a
pseudo-terminal, pages turned as they come: one over a FAT image, one over
a folder large enough that its attributes are read on several threads.
Any memory error, or memory lost for good, fails the run.

Usage: faults_valgrind_test.py PATH-TO-VOLQUILL
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import pty_run  # noqa: E402  (the pseudo-terminal runs)

ERROR_STATUS = 99


# This valgrind does not know getxattrat (Linux 6.13 and later): it answers
# ENOSYS, as an older kernel does, and the survey falls back to the path form.
# Its warning about that is no finding of memcheck's.
UNKNOWN_SYSCALL = re.compile(
    r"^--\d+-- (WARNING: unhandled \S+ syscall: 464|You may be able to write your own handler\."
    r"|Read the file README_MISSING_SYSCALL_OR_IOCTL\.|Nevertheless we consider this a bug\.  Please report"
    r"|it at http://valgrind\.org/support/bug_reports\.html\.)$")


def memcheck_findings(report):
    return "\n".join(line for line in report.strip().splitlines()
                     if not UNKNOWN_SYSCALL.match(line))


def valgrind(log):
    return ("valgrind", "--quiet", f"--error-exitcode={ERROR_STATUS}", "--leak-check=full",
            "--errors-for-leak-kinds=definite,indirect", "--track-fds=no", f"--log-file={log}")


class UnderValgrind(unittest.TestCase):
    def test_whole_runs_have_no_memory_errors(self):
        self.assertIsNotNone(shutil.which("valgrind"), "valgrind is needed")
        folder = tempfile.mkdtemp(prefix="vq-valgrind-")
        try:
            image = pty_run.make_image(folder)
            many = os.path.join(folder, "many")
            os.mkdir(many)
            for i in range(3000):
                name = f"F{i:07d}.TXT" if i % 2 else f"long name {i}.text"
                open(os.path.join(many, name), "w").close()
            for i in range(20):
                os.mkdir(os.path.join(many, f"DIR{i}"))
            cases = {
                "image": (["A:"], {"VOLQUILL_DRIVE_A": image}),
                "folder": (["D:"], {"VOLQUILL_DRIVE_D": many}),
            }

            def go(name):
                arguments, env = cases[name]
                log = os.path.join(folder, f"{name}.log")
                run = pty_run.Run(arguments, env=env, cwd=folder, prefix=valgrind(log))
                status = run.until_the_end()
                with open(log, errors="replace") as f:
                    return status, f.read()

            with concurrent.futures.ThreadPoolExecutor(max_workers=len(cases)) as pool:
                results = {name: pool.submit(go, name) for name in cases}
            for name in cases:
                with self.subTest(drive=name):
                    status, report = results[name].result()
                    self.assertEqual(status, 0, f"valgrind says:\n{report}")
                    self.assertEqual(memcheck_findings(report), "", "valgrind reported something")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
