#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""VQCHECK.COM under a DOS emulator: the DOS build's own machinery as
16-bit code, in DOSBox 0.74 (DOS 5.0) or DOSBox-X (DOS 7.10, where the free
space comes from function 7303h and a missing drive must still give the
65535 sectors per cluster of function 36h).

VQCHECK.COM writes C:\\CHECK.TXT, one line "ok NAME" or "FAIL NAME" per
check and "end" after the last; every check must pass and the list must be
whole (a check that hangs or crashes the machine leaves it short). A run of
the emulator that fails is tried once more, as in screens_test.py.

usage: services_test.py [--emulator dosbox|dosbox-x] VQCHECK.COM
"""

import argparse
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from dosbox_screens import EMULATORS, fail, require_tools, run_emulator  # noqa: E402

CHECKS = ["division", "memory-routines", "disk-error", "character-device-error", "vector",
          "transfer-areas", "directories", "missing-drive"]


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", choices=sorted(EMULATORS), default="dosbox")
    parser.add_argument("vqcheck")
    return parser.parse_args(sys.argv[1:])


def run_case(arguments):
    require_tools(arguments.emulator)
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"vq-{arguments.emulator}-services-"))
    try:
        c_drive = work / "c"
        c_drive.mkdir()
        # The directory check changes into C:\CHECKDIR, made here so that
        # DOSBox-X, whose C: is in its own memory, has it too.
        case = dict(mounts=[], before=["md C:\\CHECKDIR"], tail="", after=[],
                    program="VQCHECK.COM")
        run_emulator(arguments.emulator, work, c_drive,
                     pathlib.Path(arguments.vqcheck).resolve(), case)
        report = c_drive / "CHECK.TXT"
        if not report.exists():
            fail("VQCHECK.COM wrote no CHECK.TXT")
        lines = report.read_text(errors="replace").split()
        want = [word for check in CHECKS for word in ("ok", check)] + ["end"]
        if lines != want:
            fail(f"CHECK.TXT holds {lines}, want {want}")
        print(f"{len(CHECKS)} service checks passed in {EMULATORS[arguments.emulator][0]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


class ServicesTest(unittest.TestCase):
    def test_every_service_check_passes(self):
        run_case(ARGUMENTS)


if __name__ == "__main__":
    ARGUMENTS = parse_arguments()
    unittest.main(argv=sys.argv[:1])
