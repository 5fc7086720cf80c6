#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""One whole run of volquill in tmux at 80x25 over a FAT floppy image as
drive A:, with the argument A:. Page one at the first key wait, page two at
the second and the closing screen at the end, read back with capture-pane
and compared cell for cell, colours and blinking included, with the screens
built from the pages' table and the counts mtools reports; the cursor and
the exit status at the end.

Usage: tale_test.py PATH-TO-VOLQUILL
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_screen import Pane, Tale, differences, figure_text, row_text, tale_screens  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
SCREEN_WAIT = 90.0  # seconds: generous, for a loaded machine
POLL = 0.05
MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1")


def tool(*arguments):
    return subprocess.run(arguments, check=True, capture_output=True, text=True, env=MTOOLS).stdout


def make_floppy(folder):
    image = os.path.join(folder, "floppy.img")
    tool("mkfs.fat", "-C", "-F", "12", image, "1440")
    tool("mlabel", "-i", image, "::STORIES")
    files = [("COMMAND.COM", 54645, ""), ("IO.SYS", 40774, "+h +s +r"), ("MSDOS.SYS", 38138, "+h +s"),
             ("README.TXT", 1500, "+r"), ("SECRET.DAT", 900, "+h"), ("Tales of old.txt", 4000, "")]
    for name, size, flags in files:
        source = os.path.join(folder, "source")
        with open(source, "wb") as f:
            f.write(b"k" * size)
        tool("mcopy", "-i", image, source, "::" + name)
        if flags:
            tool("mattrib", "-i", image, *flags.split(), "::" + name)
    for name, flags in (("DOS", ""), ("GAMES", "+r"), ("ATTIC", "+h")):
        tool("mmd", "-i", image, "::" + name)
        if flags:
            tool("mattrib", "-i", image, flags, "::" + name)
    return image


def tale_of_image(image):
    """The counts and figures as mtools reports them, by the census's rules:
    nothing counts without one plain file in the root."""
    entries = {}
    for line in tool("mdir", "-a", "-b", "-i", image, "::").splitlines():
        if line.startswith("::/"):
            name = line[3:]
            entries[name.rstrip("/")] = dict(directory=name.endswith("/"), flags="")
    for line in tool("mattrib", "-i", image, "::*").splitlines():
        at = line.find("::/")
        if at >= 0 and line[at + 3:] in entries:
            entries[line[at + 3:]]["flags"] = line[:at]
    tale = Tale("A:")
    counts = tale.counts
    plain = any(not e["directory"] and not set("HS") & set(e["flags"]) for e in entries.values())
    for entry in entries.values() if plain else []:
        counts["root"] += 1
        if entry["directory"]:
            counts["subdirectories"] += 1
            counts["hidden-subdirectories"] += "H" in entry["flags"]
        else:
            counts["read-only"] += "R" in entry["flags"]
            counts["hidden"] += "H" in entry["flags"]
            counts["system"] += "S" in entry["flags"]

    info = {}
    for line in tool("minfo", "-i", image, "::").splitlines():
        for separator in (": ", "="):
            if separator in line:
                label, value = line.split(separator, 1)
                info.setdefault(label, value.split()[0] if value.split() else "")
                break
    sector = int(info["sector size"])
    per_cluster = int(info["cluster size"])
    sectors = int(info["small size"]) or int(info["big size"])
    root_sectors = (int(info["max available root directory slots"]) * 32 + sector - 1) // sector
    data = sectors - int(info["reserved (boot) sectors"]) - int(info["fats"]) * int(info["sectors per fat"]) - root_sectors
    free_line = next(l for l in tool("mdir", "-a", "-i", image, "::").splitlines() if "bytes free" in l)
    free = int("".join(c for c in free_line.split("bytes free")[0] if c.isdigit()))
    tale.cluster = figure_text("cluster", sector * per_cluster)
    tale.total = figure_text("total", data // per_cluster * sector * per_cluster)
    tale.free = figure_text("free", free)
    return tale


class TaleTest(unittest.TestCase):
    def setUp(self):
        for needed in ("tmux", "mkfs.fat", "mcopy", "mdir", "mattrib", "minfo", "mlabel", "mmd"):
            self.assertIsNotNone(shutil.which(needed), f"{needed} is needed (tools/test-packages.txt)")
        self.folder = tempfile.mkdtemp(prefix="vq-tale-")
        self.drive_c = os.path.join(self.folder, "c")
        os.mkdir(self.drive_c)
        self.pane = None

    def tearDown(self):
        if self.pane:
            self.pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def wait_for_marker(self, row, column, marker, expected, what):
        """Polls until the marker (the page's last output) stands, then
        until the whole screen matches or the time is up."""
        deadline = time.monotonic() + SCREEN_WAIT
        grid = self.pane.capture()
        while row_text(grid, row)[column - 1:column - 1 + len(marker)] != marker:
            if self.pane.dead():
                self.fail(f"the program ended before {what}:\n" + self.shown(grid))
            if time.monotonic() > deadline:
                self.fail(f"no {what} within {SCREEN_WAIT} s:\n" + self.shown(grid))
            time.sleep(POLL)
            grid = self.pane.capture()
        diff = differences(grid, expected)
        while diff and time.monotonic() < deadline:
            time.sleep(POLL)
            grid = self.pane.capture()
            diff = differences(grid, expected)
        self.assertEqual(diff, [], what + ":\n" + self.shown(grid))

    def turn_page(self, what):
        """A key, again only if the screen stays as it is for a while: the
        key wait discards what was typed before it began."""
        shown = self.shown(self.pane.capture())
        for _ in range(5):
            self.pane.keys("x")
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                if self.pane.dead() or self.shown(self.pane.capture()) != shown:
                    return
                time.sleep(POLL)
        self.fail(f"keys did not turn {what}")

    @staticmethod
    def shown(grid):
        return "\n".join(row_text(grid, r) for r in range(1, 26))

    def tell_whole_tale(self, drive, env, name, screens):
        """The program in a pane over drive, both pages turned and each
        screen compared; it ends with status 0 on the closing screen, the
        cursor where it should stand."""
        page_one, page_two, closing, end_cursor = screens
        # The shell passes the status on and notes it: the pane's own
        # status is the program's, the file tells when tmux loses it.
        self.status_file = os.path.join(self.folder, "status")
        command = (f"'{PROGRAM}' {drive}; status=$?; echo $status > '{self.status_file}.new'; "
                   f"mv '{self.status_file}.new' '{self.status_file}'; exit $status")
        self.pane = Pane(command, self.drive_c, env, name=name)
        self.wait_for_marker(21, 71, "Page 1", page_one, "page one")
        self.turn_page("page one")
        self.wait_for_marker(21, 68, "The End", page_two, "page two")
        self.turn_page("page two")

        # The program's end as the shell around it saw it, then the pane's.
        deadline = time.monotonic() + SCREEN_WAIT
        while not os.path.exists(self.status_file) or not self.pane.dead():
            self.assertLess(time.monotonic(), deadline,
                            "the program did not end:\n" + self.shown(self.pane.capture()))
            time.sleep(POLL)
        with open(self.status_file) as f:
            self.assertEqual(f.read().strip(), "0", "the exit status")
        grid = self.pane.capture()
        settle = time.monotonic() + 5
        while differences(grid, closing) and time.monotonic() < settle:
            time.sleep(POLL)
            grid = self.pane.capture()
        self.assertEqual(differences(grid, closing), [], "the closing screen:\n" + self.shown(grid))
        self.assertEqual(self.pane.cursor(), end_cursor)

    def test_a_whole_run_over_a_floppy_image(self):
        image = make_floppy(self.folder)
        tale = tale_of_image(image)
        # mtools by hand: the label and the long name's entries are no subjects.
        self.assertEqual(tale.counts["root"], 9)
        self.tell_whole_tale("A:", {"VOLQUILL_DRIVE_A": image, "VOLQUILL_DRIVE_C": self.drive_c},
                             "vq-tale", tale_screens(tale))
        settle = time.monotonic() + 5
        # tmux can close a pane before it has collected the status.
        while self.pane.dead_status() == "" and time.monotonic() < settle:
            time.sleep(POLL)
        self.assertIn(self.pane.dead_status(), ("0", ""), "the pane's exit status")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
