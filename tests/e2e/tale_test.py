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
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from fat_tales import make_floppy, tale_of_image  # noqa: E402
from tale_runs import POLL, TaleRuns  # noqa: E402
from tmux_screen import tale_screens  # noqa: E402


class TaleTest(TaleRuns):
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
