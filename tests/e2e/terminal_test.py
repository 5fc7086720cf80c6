#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill on a real terminal (tmux): its screens cell for cell with colours
and blinking; the terminal's modes and cursor after the end, across a stop
and a resize, and after the signals that end it (the shell's next line
under the screen); NO_COLOR; TERM=dumb; the refusal of a small terminal; a
redirected run.

Usage: terminal_test.py PATH-TO-VOLQUILL
"""

import concurrent.futures
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
# The expected screens, the pane, and the comparison of its cells.
from tmux_screen import (DOUBLE, MAKER, TITLE, WAIT_LINE, Pane, closing_screen,  # noqa: E402
                         differences, page_frame, row_text, title_screen)

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"

SCREEN_WAIT = 90.0  # seconds: generous, for a loaded machine
POLL = 0.05

# --- the expected screens -------------------------------------------------


def banner_and_frame_places(marker_column, marker):
    places = {(r, c) for r in range(1, 4) for c in range(1, 81)}
    places |= {(4, c) for c in range(1, 80)} | {(22, c) for c in range(1, 80)}
    places |= {(r, 1) for r in range(5, 22)} | {(r, 79) for r in range(5, 22)}
    places |= {(21, c) for c in range(marker_column, marker_column + len(marker))}
    return places


def with_marker(cells, column, text):
    cells = [list(row) for row in cells]
    for i, glyph in enumerate(text):
        cells[20][column - 1 + i] = (glyph, 0x8A)  # light green, blinking
    return cells


def screen_dump(grid):
    return "\n".join("".join(cell.glyph for cell in row) for row in grid)


def screen_kind(grid):
    """Which of the program's screens this is."""
    if "VOLQUILL" in row_text(grid, 4) and "Version 1.0" in row_text(grid, 23):
        return "opening"
    if row_text(grid, 2).startswith("Thanks for trying "):
        return "closing"
    if TITLE in row_text(grid, 2):
        if row_text(grid, 21)[70:76] == "Page 1":
            return "page one"
        if row_text(grid, 21)[67:74] == "The End":
            return "page two"
        if WAIT_LINE in row_text(grid, 11):
            return "title"
        return "between"
    return "other"


def wrapped(program, before, after, then="", settings="", resume=None):
    """A shell line that records the terminal's mode around the program and
    the program's status (in after, once the program has ended), then keeps
    the pane alive: a dead pane's cursor and modes are tmux's, not ours.
    With resume (a file's path), the shell has job control, as a login
    shell does, so that a stop can happen (the kernel drops the stop of the
    session's own command); once the file exists, its fg continues the
    stopped program."""
    run = f"{settings} '{program}'"
    if resume:
        run = f"set -m; {run}; until [ -e '{resume}' ]; do sleep 0.05; done; fg >/dev/null"
    return (f"ulimit -c 0; stty -g > '{before}'; {run}; status=$?; stty -g > '{after}.new'; "
            f"echo $status >> '{after}.new'; mv '{after}.new' '{after}'; {then} exec sleep 600")


class TerminalTest(unittest.TestCase):
    def setUp(self):
        self.panes = []
        self.folder = tempfile.mkdtemp(prefix="vq-terminal-")
        self.drive = os.path.join(self.folder, "drive")
        os.mkdir(self.drive)
        for name in ("README.TXT", "GAME.EXE"):
            with open(os.path.join(self.drive, name), "w") as f:
                f.write("x" * 1000)
        os.mkdir(os.path.join(self.drive, "VILLAGE"))
        self.before = os.path.join(self.folder, "before")
        self.after = os.path.join(self.folder, "after")

    def tearDown(self):
        for pane in self.panes:
            pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, command, **options):
        env = {"VOLQUILL_DRIVE_C": self.drive}
        env.update(options.pop("env", {}))
        pane = Pane(command, cwd=self.drive, env=env, name="vq-terminal", **options)
        self.panes.append(pane)
        return pane

    def wait_for(self, pane, kinds, what, after=None):
        """Polls until the screen is one of kinds; fails on the program's end."""
        after = after or self.after
        deadline = time.monotonic() + SCREEN_WAIT
        while time.monotonic() < deadline:
            grid = pane.capture()
            kind = screen_kind(grid)
            if kind in kinds:
                return grid, kind
            if os.path.exists(after) or pane.dead():
                self.fail(f"the program ended before {what}; the screen:\n{screen_dump(grid)}")
            time.sleep(POLL)
        self.fail(f"{what} did not come within {SCREEN_WAIT} s; the screen:\n{screen_dump(grid)}")

    def wait_until_matches(self, pane, kind, expected, places=None):
        """Polls while the screen is kind until it equals expected."""
        grid, _ = self.wait_for(pane, {kind}, f"the {kind} screen")
        diff = differences(grid, expected, places)
        deadline = time.monotonic() + SCREEN_WAIT
        while diff and time.monotonic() < deadline:
            time.sleep(POLL)
            grid = pane.capture()
            if screen_kind(grid) != kind:
                break
            diff = differences(grid, expected, places)
        self.assertEqual(diff, [], f"the {kind} screen")
        return grid

    def press_until_changed(self, pane, kind, key="x"):
        """A key, again after a while, until the screen changes: the key wait
        may not have begun at the first."""
        shown = screen_dump(pane.capture())
        for _ in range(6):
            pane.keys(key)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                if os.path.exists(self.after) or screen_dump(pane.capture()) != shown:
                    return
                time.sleep(POLL)
        self.fail(f"keys did not end the {kind} screen")

    def wait_end(self, pane, after=None):
        """Until the program has ended and the shell after it waits."""
        deadline = time.monotonic() + SCREEN_WAIT
        while not os.path.exists(after or self.after):
            self.assertFalse(pane.dead(), "the shell around the program died")
            self.assertLess(time.monotonic(), deadline, "the program did not end")
            time.sleep(POLL)

    def ended(self, before_path=None, after_path=None):
        """The terminal's mode before and after the program, and its status."""
        with open(before_path or self.before) as f:
            before = f.read().strip()
        with open(after_path or self.after) as f:
            after, status = f.read().split()
        return before, after, int(status)

    def test_whole_run_stop_resize_and_end(self):
        resume = os.path.join(self.folder, "resume")
        pane = self.start(wrapped(PROGRAM, self.before, self.after, resume=resume))
        self.wait_for(pane, {"opening", "title"}, "the opening or title screen")
        self.wait_until_matches(pane, "title", title_screen().snapshot())
        self.assertEqual(pane.modes(), "0 0 0", "cursor hidden, autowrap off, no alternate screen")

        page = page_frame("C:").snapshot()
        page_one = with_marker(page, 71, "Page 1")
        places = banner_and_frame_places(71, "Page 1")
        self.wait_until_matches(pane, "page one", page_one, places)

        # Stopped, the terminal is the user's again; continued (the shell's
        # fg), it is ours, and what the terminal showed meanwhile is drawn over.
        program = pane.program_pid()
        os.kill(program, signal.SIGTSTP)
        self.wait_modes(pane, "1 1 0")
        pane.keys("zzz")
        time.sleep(0.3)
        open(resume, "w").close()
        self.wait_modes(pane, "0 0 0")
        self.wait_until_matches(pane, "page one", page_one, places)
        self.assertEqual(differences(pane.capture(), page_one, places), [], "page one after resuming")

        # Ctrl+C is a key like any other: it turns the page.
        self.press_until_changed(pane, "page one", "C-c")
        page_two = with_marker(page, 68, "The End")
        places = banner_and_frame_places(68, "The End")
        self.wait_until_matches(pane, "page two", page_two, places)

        # A resize redraws the whole screen at the top left: on 24 rows
        # without row 25, then on 25 again.
        pane.resize(80, 24)
        self.wait_until_matches(pane, "page two", page_two, places)
        pane.resize(80, 25)
        self.wait_until_matches(pane, "page two", page_two, places)

        self.press_until_changed(pane, "page two", "F1")
        self.wait_end(pane)
        grid = pane.capture()
        closing, end_cursor = closing_screen()
        self.assertEqual(differences(grid, closing), [], "the closing screen")
        self.assertEqual(pane.cursor(), end_cursor, "the cursor where the console's is")
        self.assertEqual(pane.modes(), "1 1 0", "cursor shown, autowrap on")
        before, after, status = self.ended()
        self.assertEqual(status, 0)
        self.assertEqual(before, after, "the terminal's mode")

    def wait_modes(self, pane, want):
        deadline = time.monotonic() + 10
        while pane.modes() != want:
            self.assertLess(time.monotonic(), deadline, f"modes {pane.modes()}, want {want}")
            time.sleep(POLL)

    # The handled signals, and a crash's, at page one on terminals of 24
    # rows (row 25 not drawn), 25 (the line under the screen scrolls in) and
    # more; side by side, each page one comes after seven seconds.
    SIGNAL_CASES = ((signal.SIGTERM, 30), (signal.SIGHUP, 25), (signal.SIGINT, 24),
                    (signal.SIGQUIT, 25), (signal.SIGSEGV, 26))

    def test_signals_restore_the_terminal_under_the_screen(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(self.SIGNAL_CASES)) as pool:
            futures = {number: pool.submit(self.signal_at_page_one, number, height)
                       for number, height in self.SIGNAL_CASES}
        for number, height in self.SIGNAL_CASES:
            with self.subTest(signal=signal.Signals(number).name, rows=height):
                self.check_signal_end(number, height, *futures[number].result())

    def signal_at_page_one(self, number, height):
        before = os.path.join(self.folder, f"before-{number}")
        after = os.path.join(self.folder, f"after-{number}")
        pane = self.start(wrapped(PROGRAM, before, after, then="printf X;"), height=height)
        self.wait_for(pane, {"page one"}, "page one", after=after)
        # The whole of page one is drawn once its marker is.
        time.sleep(0.3)
        os.kill(pane.program_pid(), number)
        self.wait_end(pane, after=after)
        return pane, pane.capture(), pane.cursor(), pane.modes(), self.ended(before, after)

    def check_signal_end(self, number, height, pane, grid, cursor, modes, ended):
        before, after, status = ended
        self.assertEqual(status, 128 + number)
        self.assertEqual(before, after, "the terminal's mode")
        self.assertEqual(modes, "1 1 0", "cursor shown, autowrap on")
        # The screen stays, moved up by the lines that scrolled in under it;
        # the shell's output begins on the line under its last row, in the
        # terminal's own colours.
        shown = [row_text(grid, r) for r in range(1, height + 1)]
        bottom = [r for r, text in enumerate(shown, 1) if text.startswith(DOUBLE["bl"] + DOUBLE["edge"])]
        self.assertEqual(len(bottom), 1, "the page frame's bottom row:\n" + screen_dump(grid))
        scrolled = 22 - bottom[0]
        last_row = min(height, 25) - scrolled
        page_one = with_marker(page_frame("C:").snapshot(), 71, "Page 1")
        places = {(r, c) for r, c in banner_and_frame_places(71, "Page 1") if r > scrolled}
        moved = [grid[0]] * scrolled + grid[:25 - scrolled]
        self.assertEqual(differences(moved, page_one, places), [], "page one after the signal")
        self.assertTrue(all(not shown[r - 1].strip() for r in range(bottom[0] + 1, last_row + 1)),
                        "the screen's rows under the frame:\n" + screen_dump(grid))
        first = shown[last_row]
        self.assertTrue(first.strip(), "no output on the line under the screen:\n" + screen_dump(grid))
        self.assertEqual(grid[last_row][0].fg, None, "the shell's output in the screen's colours")
        row, column = cursor
        x = grid[row - 1][column - 2]
        self.assertEqual((x.glyph, x.fg, x.bg, x.blink, x.bold), ("X", None, None, False, False))

    def test_without_colour_only_blinking_stays(self):
        pane = self.start(wrapped(PROGRAM, self.before, self.after, settings="NO_COLOR=1"))
        grid, _ = self.wait_for(pane, {"title"}, "the title screen")
        coloured = [(r + 1, c + 1) for r, row in enumerate(grid) for c, cell in enumerate(row)
                    if cell.fg is not None or cell.bg is not None or cell.bold or cell.other]
        self.assertEqual(coloured, [])
        wait_line = grid[10][10:10 + len(WAIT_LINE)]
        self.assertEqual("".join(cell.glyph for cell in wait_line), WAIT_LINE)
        self.assertTrue(all(cell.blink for cell in wait_line if cell.glyph != " "))
        self.assertFalse(any(cell.blink for cell in grid[1]))
        os.kill(pane.program_pid(), signal.SIGTERM)
        self.wait_end(pane)

    def test_a_dumb_terminal_gets_text_and_keeps_its_modes(self):
        pane = self.start(wrapped(PROGRAM, self.before, self.after, settings="TERM=dumb"))

        def text():
            return pane.tmux("capture-pane", "-p", "-S", "-200")

        self.wait_text(pane, text, "Page 1")
        self.assertEqual(pane.modes(), "1 1 0", "no cursor or autowrap change")
        # The text shows the key wait's marker just before the wait begins:
        # a key that came too early is pressed again.
        for marker in ("The End", None):
            for _ in range(6):
                pane.keys("x")
                if self.wait_text(pane, text, marker, patience=6):
                    break
        self.wait_end(pane)
        before, after, status = self.ended()
        self.assertEqual(status, 0)
        self.assertEqual(before, after)
        shown = pane.tmux("capture-pane", "-p", "-e", "-S", "-200")
        self.assertNotIn("\x1b[3", shown, "no colour reached the terminal")
        self.assertIn("Thanks for trying " + MAKER["name"] + "!", shown)

    def wait_text(self, pane, text, marker, patience=SCREEN_WAIT):
        """Until marker is in the text (None: until the program has ended)."""
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            if os.path.exists(self.after):
                self.assertIsNone(marker, f"the program ended before {marker!r}")
                return True
            if marker is not None and marker in text():
                return True
            time.sleep(POLL)
        if patience == SCREEN_WAIT:
            self.fail(f"no {marker!r} in the text")
        return False

    def test_a_small_terminal_is_refused_untouched(self):
        pane = self.start(wrapped(PROGRAM, self.before, self.after), width=60, height=20)
        self.wait_end(pane)
        grid = pane.capture()
        text = "\n".join(row_text(grid, r).rstrip() for r in range(1, 21)).strip()
        self.assertEqual(text, "volquill: the terminal is 60x20; it needs at least 80x24")
        self.assertEqual(pane.modes(), "1 1 0")
        for row in grid:
            for cell in row:
                self.assertEqual((cell.fg, cell.bg, cell.blink), (None, None, False))
        before, after, status = self.ended()
        self.assertEqual(status, 2)
        self.assertEqual(before, after)

    def test_redirected_run_writes_the_tale_as_text(self):
        environment = {k: v for k, v in os.environ.items() if k != "NO_COLOR"}
        environment["VOLQUILL_DRIVE_C"] = self.drive
        tale = os.path.join(self.folder, "tale.txt")
        with open(tale, "wb") as out:
            run = subprocess.run([PROGRAM], input=b"xx", stdout=out, stderr=subprocess.PIPE,
                                 cwd=self.drive, env=environment, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(tale, "rb") as f:
            data = f.read()
        self.assertNotIn(b"\x1b", data)
        self.assertNotIn(b"\r", data)
        text = data.decode("utf-8")
        for line in (TITLE, "Active Drive:  C:", "Once upon a time", "Thanks for trying " + MAKER["name"]):
            self.assertIn(line, text)


if __name__ == "__main__":
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed (tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
