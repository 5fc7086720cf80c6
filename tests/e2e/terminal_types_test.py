#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill under three terminal types in tmux, side by side: TERM=vt100
(no colours in its terminfo entry), TERM=xterm (8 colours) and
TERM=xterm-256color. Each run goes through a pseudo-terminal of this
script's own, which keeps every byte the program sent; the screen tmux
shows and those bytes must hold the colours the terminal has and no others,
and never bold.

Usage: terminal_types_test.py PATH-TO-VOLQUILL
       terminal_types_test.py --record LOG PROGRAM...   (the recorder)
"""

import fcntl
import os
import pty
import re
import select
import shutil
import sys
import tempfile
import termios
import time
import tty
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from tmux_screen import WAIT_LINE, Pane, row_text  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1] != "--record" else ""
PATIENCE = 90.0  # seconds: generous, for a loaded machine
TITLE = "Realm Quill"
SGR = re.compile(rb"\x1b\[([0-9;]*)m")


def record(log_path, argv):
    """Runs argv on a pseudo-terminal of the same size as ours, passes its
    output on and keeps a copy in log_path, passes our keys to it; writes
    its exit status into log_path.status at the end."""
    size = fcntl.ioctl(sys.stdout.fileno(), termios.TIOCGWINSZ, b"\0" * 8)
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(sys.stdin.fileno(), termios.TIOCSWINSZ, size)
        os.execvp(argv[0], argv)
    saved = termios.tcgetattr(sys.stdin.fileno())
    tty.setraw(sys.stdin.fileno())
    try:
        with open(log_path, "wb") as log:
            while True:
                readable, _, _ = select.select([master, sys.stdin.fileno()], [], [])
                if master in readable:
                    try:
                        data = os.read(master, 65536)
                    except OSError:  # the program has ended
                        break
                    if not data:
                        break
                    log.write(data)
                    log.flush()
                    os.write(sys.stdout.fileno(), data)
                if sys.stdin.fileno() in readable:
                    os.write(master, os.read(sys.stdin.fileno(), 1024))
    finally:
        termios.tcsetattr(sys.stdin.fileno(), termios.TCSADRAIN, saved)
    _, status = os.waitpid(pid, 0)
    with open(log_path + ".status", "w") as out:
        out.write(str(os.waitstatus_to_exitcode(status)))


def sgr_codes(data):
    """Every SGR parameter in the bytes (an empty one is 0)."""
    codes = set()
    for match in SGR.finditer(data):
        for part in match.group(1).split(b";"):
            codes.add(int(part) if part else 0)
    return codes


# What each terminal type is to get: the title's colour as tmux shows it
# (None: the terminal's default) and the SGR parameters allowed besides
# 0, 5 and 25 (reset and blinking), with those of them that must appear.
NEUTRAL = {0, 5, 25}
DARK = set(range(30, 38)) | set(range(40, 48))
BRIGHT = set(range(90, 98))
# modes: whether the cursor is hidden and autowrap switched off, as the
# entry has civis and rmam (vt100 has no civis).
CASES = {
    "vt100": dict(title=(None, None), allowed=NEUTRAL, required=set(),
                  modes={b"\x1b[?25l": False, b"\x1b[?7l": True}),
    "xterm": dict(title=(2, 0), allowed=NEUTRAL | DARK, required={32, 40},
                  modes={b"\x1b[?25l": True, b"\x1b[?7l": True}),
    "xterm-256color": dict(title=(10, 0), allowed=NEUTRAL | DARK | BRIGHT, required={32, 92, 40},
                           modes={b"\x1b[?25l": True, b"\x1b[?7l": True}),
}


class TerminalTypesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vq-terminal-types-")
        self.drive = os.path.join(self.folder, "drive")
        os.mkdir(self.drive)
        with open(os.path.join(self.drive, "README.TXT"), "w") as f:
            f.write("Once upon a time\n")
        self.panes = {}

    def tearDown(self):
        for pane in self.panes.values():
            pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def log_of(self, term):
        return os.path.join(self.folder, term + ".log")

    def wait_for_title(self, term):
        pane = self.panes[term]
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            grid = pane.capture()
            if TITLE in row_text(grid, 2) and WAIT_LINE in row_text(grid, 11):
                return grid
            self.assertFalse(pane.dead(), f"{term}: the program ended before the title screen")
            time.sleep(0.05)
        self.fail(f"{term}: no title screen within {PATIENCE} s")

    def test_each_terminal_gets_the_colours_it_has(self):
        for term in CASES:
            self.panes[term] = Pane(
                f"exec '{sys.executable}' '{os.path.abspath(__file__)}' --record "
                f"'{self.log_of(term)}' '{PROGRAM}'",
                self.drive, {"TERM": term, "VOLQUILL_DRIVE_C": self.drive}, name="vq-types")

        for term, want in CASES.items():
            with self.subTest(term=term, screen="title"):
                grid = self.wait_for_title(term)
                start = row_text(grid, 2).index(TITLE)
                for cell in [c for c in grid[1][start:start + len(TITLE)] if c.glyph != " "]:
                    self.assertEqual((cell.fg, cell.bg, cell.bold), want["title"] + (False,),
                                     cell.describe())
                wait_line = grid[10][10:10 + len(WAIT_LINE)]
                self.assertTrue(all(cell.blink for cell in wait_line if cell.glyph != " "),
                                "the wait line blinks")

        # Keys until every tale has ended (keys before a wait are dropped).
        deadline = time.monotonic() + PATIENCE
        while not all(pane.dead() for pane in self.panes.values()):
            self.assertLess(time.monotonic(), deadline, "the tales did not end")
            for pane in self.panes.values():
                if not pane.dead():
                    pane.keys("x")
            time.sleep(0.3)

        for term, want in CASES.items():
            with self.subTest(term=term, screen="bytes"):
                with open(self.log_of(term) + ".status") as status:
                    self.assertEqual(status.read(), "0")
                with open(self.log_of(term), "rb") as log:
                    data = log.read()
                self.assertIn(b"Thanks", data, "the tale was told to its end")
                codes = sgr_codes(data)
                self.assertEqual(codes - want["allowed"], set(), "SGR parameters it cannot take")
                self.assertEqual(want["required"] - codes, set(), "SGR parameters it can take")
                for sequence, sent in want["modes"].items():
                    self.assertEqual(sequence in data, sent, sequence)


if __name__ == "__main__":
    if len(sys.argv) > 3 and sys.argv[1] == "--record":
        record(sys.argv[2], sys.argv[3:])
        sys.exit(0)
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed (tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
