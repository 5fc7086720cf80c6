# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The whole tale in a tmux pane, for the tests that tell one (TaleRuns):
the program over a drive, both pages turned, each screen compared with
the expected one, the exit status and the closing screen at the end.
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

from tmux_screen import Pane, differences, row_text

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
SCREEN_WAIT = 90.0  # seconds: generous, for a loaded machine
POLL = 0.05


class TaleRuns(unittest.TestCase):
    """What a test of a whole tale needs; it holds no test of its own."""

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
