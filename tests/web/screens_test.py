# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The page tells the same tale as the terminal build: for one image, the
screen at every key wait and at the end, cell for cell (character, colour,
blink), from the terminal build's in-process run (the screens tool) and
from the page's program, under node (--in node) or drawn in Debian's
chromium headless (--in chromium) or WebKit's MiniBrowser (--in webkit)
and read back from the page's DOM.
The damaged image must end with its error line under the screen. A picked
folder tells the terminal build's tale of the same folder but for page two:
the browser tells of no disk, so its kingdom is its files and none free;
so does a dropped folder, whose empty villages count as well (the zip
case is dropped too: an image dropped is told as one picked)."""
import argparse
import functools
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import page_fixtures as fixtures  # noqa: E402
from page_screens import (FOLDER_VILLAGE_ROWS, NO_FREE_LAND, ERROR_LINE, browser_screens,  # noqa: E402
                          compare, node_screens, screen_text, terminal_screens)

def named(args):
    """An image the page does not read: it names the format and sends the
    visitor to the terminal program, and tells no tale."""
    with tempfile.TemporaryDirectory() as work:
        image = fixtures.make(args.case, work, args.web_dir)
        if args.where == "node":
            _, status, line = node_screens(args.web_dir, image, work)
        else:
            _, status, line, _ = browser_screens(args.web_dir, image, work, where=args.where)
    words = fixtures.NAMED[args.case]
    if status != -2 or words not in line or "terminal program" not in line:
        print(f"FAIL: for {args.case} the page says {line!r} (status {status}), not {words!r} and the terminal program")
        return 1
    print(f"{args.case} in {args.where}: {line}")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--in", dest="where", choices=["node", "chromium", "webkit"], required=True)
    parser.add_argument("--case", required=True)
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    if args.case in fixtures.NAMED:
        return named(args)
    with tempfile.TemporaryDirectory() as work:
        image = fixtures.make(args.case, work, args.web_dir)
        expected, expected_status, expected_cursors = terminal_screens(args.tool, image, work)
        cursors = None
        dropped = args.case in fixtures.DROPPED
        if args.where == "node":
            got, status, line = node_screens(args.web_dir, image, work, dropped)
        else:
            got, status, line, cursors = browser_screens(args.web_dir, image, work, args.screenshot,
                                                         real_keys=args.case == "demo", dropped=dropped,
                                                         where=args.where)
    # Page two, the second key wait's screen, tells of the disk.
    folder = args.case in ("folder", "dropped")
    # Page two of a folder: its villages as the terminal build tells them,
    # its land as the browser tells of none.
    failures = compare(expected, got, rows_of={2: FOLDER_VILLAGE_ROWS} if folder else None)
    if folder and not (len(got) > 1 and NO_FREE_LAND.search(screen_text(got[1]))):
        failures.append("page two of a folder does not tell of no free land")
    if cursors is not None and cursors != expected_cursors:
        failures.append(f"the page's cursor at each screen is {cursors}, the terminal build's {expected_cursors}")
    if status != expected_status:
        failures.append(f"status {status}, the terminal build's {expected_status}")
    if args.case == "damaged":
        # An error stop: its line, as the terminal build's screen ends with
        # it, stands under the page's screen.
        errors = ERROR_LINE.findall(screen_text(expected[-1]))
        if expected_status == 0 or len(errors) != 1 or line.strip() != errors[0].strip():
            failures.append(f"the line under the screen is {line!r}, the terminal build's error {errors!r}")
    elif args.where != "node" and "the tale is told" not in line:
        failures.append(f"the line under the screen is {line!r}")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"{args.case} in {args.where}: {len(got)} screens equal, status {status}")
    return 1 if failures else 0


class ScreensTest(unittest.TestCase):
    def test_the_page_tells_the_terminal_builds_tale(self):
        self.assertEqual(main(), 0, "the FAIL lines above say why")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
