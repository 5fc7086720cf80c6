#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""VQTEST.COM under a DOS emulator against the terminal build's in-process run.

For one case (--case NAME) a fixture is made (a FAT image with mkfs.fat and
mtools, or a host folder), the emulator (--emulator) runs VQTEST.COM on it
headless, and the host tool runs the same program in-process with the host
DOS kernel on the same image or folder. Every screen that VQTEST.COM
recorded at a key wait and at the end must equal the host tool's, cell for
cell, attributes included; so must the cursor at those times (its place,
and whether it shows, in the shape it had at the start) and the exit
status. A DOS batch step after the run writes the current directories with
CD, which must be those of before the run.

Two emulators, two DOS versions:

- dosbox: DOSBox 0.74 (Debian's package), which reports DOS 5.0: function
  36h gives the free space; FAT12 and FAT16 images, and a host folder.
- dosbox-x: DOSBox-X as the npm package "emulators" builds it, run under
  node by node/run_dosbox_x.js, reporting DOS 7.10: function 7303h gives
  the free space, and FAT32 images mount. Its drives are images in the
  emulator's own memory; it has no case over a host folder.

A run of the emulator that fails (it does not end, or it crashes) is tried
once more, and the log says so.

What the emulators cannot show is left to the terminal build's own tests:
neither raises a critical error (INT 24h), so no case has a drive that
fails; DOSBox mishandles paths through hidden directories on images, so no
case changes into one; neither mounts a FAT volume without a partition
table as a hard disk, so the FAT32 volume that the host reads as it is
reaches DOSBox-X inside a disk with an MBR, byte for byte the same volume.

A mounted host folder is where the two homes cannot agree on everything:
DOSBox makes up the free space of a folder, and it lists "." and ".." in the
folder's root, which the program counts among the root's entries. On that
drive the numbers of those fields are compared for being numbers in the
same place and colour; every other cell must be equal.

usage: screens_test.py --emulator dosbox|dosbox-x --vqtest VQTEST.COM
                       --tool dosbox_screens_tool --case NAME
"""

import argparse
import pathlib
import shutil
import sys
import tempfile
import unittest
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from dosbox_screens import (CASES, EMULATORS, compare_cursors, compare_screens, fail,  # noqa: E402
                            folder_entry_counts, make_case, require_tools, run_emulator, run_host,
                            screens, stack_depth)


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", choices=sorted(EMULATORS), default="dosbox")
    parser.add_argument("--vqtest", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    return parser.parse_args(sys.argv[1:])


def run_case(arguments):
    emulator = arguments.emulator
    if emulator not in CASES[arguments.case]:
        fail(f"{EMULATORS[emulator][0]} has no case {arguments.case}")
    require_tools(emulator)

    work = pathlib.Path(tempfile.mkdtemp(prefix=f"vq-{emulator}-{arguments.case}-"))
    passed = False
    try:
        c_drive = work / "c"
        c_drive.mkdir()
        case = make_case(arguments.case, work, c_drive)
        host_output = run_host(work, c_drive, arguments.tool, case)
        started = time.monotonic()
        run_emulator(emulator, work, c_drive, pathlib.Path(arguments.vqtest).resolve(), case)
        seconds = time.monotonic() - started

        dos_screens, host_screens = screens(c_drive), screens(host_output)
        problems = compare_screens(dos_screens, host_screens, case.get("number_rows", set()))
        if case.get("number_rows"):
            problems += folder_entry_counts(dos_screens, host_screens)
        if not dos_screens:
            problems.append("VQTEST.COM recorded no screen")
        problems += compare_cursors(c_drive, host_output)

        statuses = {}
        for source, folder in (("DOS", c_drive), ("host", host_output)):
            status_file = folder / "STATUS.TXT"
            statuses[source] = status_file.read_text().strip() if status_file.exists() else "none"
        want_status = statuses["host"] if case["status"] is None else str(case["status"])
        for source, status in statuses.items():
            if status != want_status:
                problems.append(f"{source} exit status {status}, want {want_status}")
        for name, want in case["directories"].items():
            path = c_drive / name
            got = path.read_text(errors="replace").strip() if path.exists() else "nothing"
            if got != want:
                problems.append(f"after the run {name} holds {got!r}, want {want!r}")

        stack = stack_depth(c_drive)
        if stack is None:
            problems.append("VQTEST.COM wrote no STACK.TXT")
        elif stack["used"] > stack["reserve"]:
            problems.append(f"the stack went {stack['used']} bytes deep, beyond the "
                            f"{stack['reserve']} bytes the link keeps for it")

        title = EMULATORS[emulator][0]
        if problems:
            print("\n".join(problems))
            fail(f"{arguments.case} in {title}: {len(problems)} differences (work folder {work})")
        print(f"{arguments.case} in {title}: {len(dos_screens)} screens and the cursor equal, "
              f"exit status {want_status}, directories as they were, "
              f"stack {stack['used']} of {stack['reserve']} bytes, {seconds:.1f} s in the emulator")
        passed = True
    finally:
        # A failed case keeps its work folder for a look.
        if passed and not arguments.keep:
            shutil.rmtree(work, ignore_errors=True)


class ScreensTest(unittest.TestCase):
    def test_the_emulators_screens_are_the_host_builds(self):
        run_case(ARGUMENTS)


if __name__ == "__main__":
    ARGUMENTS = parse_arguments()
    unittest.main(argv=sys.argv[:1])
