#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The Windows program in Wine's console, in tmux at 80x25, over a floppy
image mapped with VOLQUILL_DRIVE_A: page one at the first key wait, page
two at the second and the closing screen at the end, each compared cell
for cell with the screens the terminal build's own test expects (built
from the pages' table and the counts mtools reports); and the console put
back as it was (its modes, code pages and cursor, as a witness on the same
console reads them before and after) after the end and after Ctrl+C, with
the exit status Windows gives each; and the tale sent to a file from the
console, at once, as the terminal build sends it.

Wine's console shows escape sequences rather than reading them, so the
program draws its cells there with the console's own calls; they cannot
blink, so the program blinks them itself: a blinking cell shows its glyph
or a blank, never the blink attribute. Wine draws a black background as
the terminal's default one.

Usage: console_test.py VOLQUILL.EXE WINE-PREFIX LINUX-VOLQUILL WITNESS
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from wine_run import EXE, LINUX, WITNESS, after_specks, environment, wine_path  # noqa: E402
from fat_tales import make_floppy, tale_of_image  # noqa: E402
from tmux_screen import Pane, differences, row_text, tale_screens  # noqa: E402

SCREEN_WAIT = 90.0  # seconds: generous, for a loaded machine
POLL = 0.05
BLINK = 0x80
WINE_SETTINGS = ("WINEDEBUG", "WINEPREFIX", "WINEDLLOVERRIDES")


def blinking_places(screen):
    return {(r + 1, c + 1) for r, row in enumerate(screen) for c, (_, attribute) in enumerate(row)
            if attribute & BLINK}


def console_differences(grid, screen):
    """The cells that differ: the steady ones as the terminal build's test
    compares them, a blinking one showing its glyph or a blank in its
    colours, without the blink attribute."""
    # Wine's console leaves a black background to the terminal's default.
    for row in grid:
        for cell in row:
            if cell.bg is None:
                cell.bg = 0
    blinking = blinking_places(screen)
    steady = {(r, c) for r in range(1, 26) for c in range(1, 81)} - blinking
    out = differences(grid, screen, steady)
    for row, column in sorted(blinking):
        cell = grid[row - 1][column - 1]
        glyph, attribute = screen[row - 1][column - 1]
        shown = cell.glyph == glyph and cell.fg == attribute & 0x0F
        if cell.blink or not (shown or cell.glyph == " "):
            out.append(f"row {row} column {column}: shows {cell.describe()}, wants {glyph!r} "
                       f"attribute {attribute:02X}h (blinking)")
    return out[:12]


class Console(unittest.TestCase):
    def setUp(self):
        for needed in ("tmux", "mkfs.fat", "mcopy", "mdir", "mattrib", "minfo", "mlabel", "mmd"):
            self.assertIsNotNone(shutil.which(needed), f"{needed} is needed (tools/test-packages.txt)")
        self.folder = tempfile.mkdtemp(prefix="vq-console-")
        self.image = make_floppy(self.folder)
        self.report = os.path.join(self.folder, "report.txt")
        self.pane = None

    def tearDown(self):
        if self.pane:
            self.pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, name):
        env = {k: v for k, v in environment().items() if k in WINE_SETTINGS}
        env["VOLQUILL_DRIVE_A"] = wine_path(self.image)
        # The pane stays alive after the witness: tmux tells a dead pane's
        # cursor as hidden.
        command = (f"wine '{WITNESS}' '{wine_path(self.report)}' '{wine_path(EXE)}' A:; "
                   f"touch '{self.report}.done'; sleep 120")
        self.pane = Pane(command, self.folder, env, name=name)

    @staticmethod
    def shown(grid):
        return "\n".join(row_text(grid, r) for r in range(1, 26))

    def wait_for(self, screen, what):
        deadline = time.monotonic() + SCREEN_WAIT
        grid = self.pane.capture()
        while console_differences(grid, screen):
            if time.monotonic() > deadline:
                self.fail(f"no {what} within {SCREEN_WAIT} s: {console_differences(grid, screen)}\n"
                          + self.shown(grid))
            time.sleep(POLL)
            grid = self.pane.capture()

    def turn_page(self, what):
        """A key, again only if the screen stays as it is: the key wait
        discards what was typed before it began."""
        before = self.shown(self.pane.capture())
        for _ in range(5):
            self.pane.keys("x")
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                now = self.shown(self.pane.capture())
                # A soft blink changes only the marker's row.
                if self.pane.dead() or now.split("\n")[4:20] != before.split("\n")[4:20]:
                    return
                time.sleep(POLL)
        self.fail(f"keys did not turn {what}")

    def report_lines(self):
        deadline = time.monotonic() + SCREEN_WAIT
        while not os.path.exists(self.report + ".done"):
            self.assertLess(time.monotonic(), deadline, "the witness did not end:\n"
                            + self.shown(self.pane.capture()))
            time.sleep(POLL)
        with open(self.report, encoding="utf-8") as f:
            return dict(line.split(" ", 1) for line in f.read().splitlines() if " " in line)

    def assert_console_put_back(self, lines, status):
        self.assertEqual(lines.get("status"), status, lines)
        self.assertEqual(lines.get("after"), lines.get("before"), "the console's modes and cursor")
        self.assertEqual(self.pane.display("#{cursor_flag}"), "1", "the cursor shows")

    def test_the_whole_tale(self):
        page_one, page_two, closing, _ = tale_screens(tale_of_image(self.image))
        self.start("vq-wine-tale")
        self.wait_for(page_one, "page one")
        self.turn_page("page one")
        self.wait_for(page_two, "page two")
        self.turn_page("page two")
        lines = self.report_lines()
        self.wait_for(closing, "the closing screen")
        self.assert_console_put_back(lines, "0")

    def test_output_to_a_file_from_the_console(self):
        """Keys from the console and the tale to a file: nobody watches, so
        nothing waits and the console is not touched; the text is the
        terminal build's in the same place."""
        outputs = {}
        panes = []
        env = {k: v for k, v in environment().items() if k in WINE_SETTINGS}
        for name, command, extra in (
                ("windows", f"wine '{wine_path(EXE)}' A:", {"VOLQUILL_DRIVE_A": wine_path(self.image)}),
                ("linux", f"'{LINUX}' A:", {"VOLQUILL_DRIVE_A": self.image, "LC_ALL": "C.UTF-8"})):
            outputs[name] = os.path.join(self.folder, name + ".txt")
            panes.append(Pane(f"{command} > '{outputs[name]}'; touch '{outputs[name]}.done'; sleep 60",
                              self.folder, dict(env, **extra), name="vq-wine-" + name))
        try:
            deadline = time.monotonic() + SCREEN_WAIT
            while not all(os.path.exists(path + ".done") for path in outputs.values()):
                self.assertLess(time.monotonic(), deadline, "the runs did not end")
                time.sleep(POLL)
        finally:
            for pane in panes:
                pane.close()
        texts = {}
        for name, path in outputs.items():
            with open(path, encoding="utf-8") as f:
                texts[name] = after_specks(f.read())
        self.assertIn("The End", texts["windows"])
        self.assertEqual(texts["windows"], texts["linux"])

    def test_ctrl_c_ends_with_the_console_put_back(self):
        page_one = tale_screens(tale_of_image(self.image))[0]
        self.start("vq-wine-break")
        self.wait_for(page_one, "page one")
        self.pane.keys("C-c")
        lines = self.report_lines()
        self.assert_console_put_back(lines, "c000013a")  # STATUS_CONTROL_C_EXIT
        # The screen stays as it stood.
        self.assertEqual(console_differences(self.pane.capture(), page_one)[:1], [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
