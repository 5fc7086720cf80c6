#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill on terminals whose locale is not UTF-8, as the bytes it writes
to a pseudo-terminal: in a Latin-1 locale the glyphs Latin-1 has go in
Latin-1 (the speck of code 250 as B7h) and the frames as "+", "-" and "|";
in the C locale nothing leaves ASCII; in a UTF-8 locale the frames are
their own glyphs. Standard input is empty, so the tale ends at page one.

Usage: locale_test.py PATH-TO-VOLQUILL
"""

import fcntl
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import unittest

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"


def run_on_terminal(environment, cwd):
    """The program on a pseudo-terminal of 80x25; its status and every byte
    it wrote there."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    process = subprocess.Popen([PROGRAM], stdin=subprocess.DEVNULL, stdout=slave, stderr=slave,
                               env=environment, cwd=cwd)
    os.close(slave)
    output = bytearray()
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # EIO: the terminal's last writer is gone
            break
        if not chunk:
            break
        output += chunk
    os.close(master)
    return process.wait(timeout=120), bytes(output)


class LocaleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vq-locale-")
        cls.locales = os.path.join(cls.folder, "locales")
        os.mkdir(cls.locales)
        made = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                               os.path.join(cls.locales, "en_US.ISO-8859-1")],
                              capture_output=True, text=True)
        if made.returncode != 0:
            raise RuntimeError("localedef: " + made.stderr)
        drive = os.path.join(cls.folder, "drive")
        os.mkdir(drive)
        base = {k: v for k, v in os.environ.items()
                if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE", "NO_COLOR")}
        base.update(TERM="xterm", VOLQUILL_DRIVE_C=drive, LOCPATH=cls.locales)
        runs = {"latin-1": "en_US.ISO-8859-1", "c": "C", "utf-8": "C.UTF-8"}
        cls.results = {}

        def one(name, locale):
            cls.results[name] = run_on_terminal(dict(base, LC_ALL=locale), drive)

        threads = [threading.Thread(target=one, args=item) for item in runs.items()]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def output(self, name):
        status, output = self.results[name]
        self.assertEqual(status, 0, output[-300:])
        self.assertIn(b"Page\x1b[C1", output, "page one was drawn")
        return output

    def assert_ascii_frames(self, output):
        self.assertIn(b"-" * 77, output, "the page frame's edges")
        # Four frames' corners at least; the page frame's sides on 17 rows.
        self.assertGreaterEqual(output.count(b"+"), 16)
        self.assertGreaterEqual(output.count(b"|"), 34)

    def test_latin_1_gets_its_own_glyphs_and_stand_ins(self):
        output = self.output("latin-1")
        self.assertIn(b"\xb7", output, "the speck of code 250 as Latin-1's middle dot")
        self.assertNotIn(b"\xe2", output, "no UTF-8 box drawing or bullets")
        self.assertNotIn(b"\xc2", output, "no UTF-8 at all")
        self.assertFalse(any(0x80 <= byte < 0xA0 for byte in output), "no C1 control")
        self.assert_ascii_frames(output)

    def test_c_locale_stays_in_ascii(self):
        output = self.output("c")
        self.assertFalse(any(byte >= 0x80 for byte in output))
        self.assert_ascii_frames(output)

    def test_utf_8_gets_the_frames_themselves(self):
        output = self.output("utf-8")
        self.assertIn(("═" * 77).encode(), output)
        self.assertIn("╗".encode(), output)
        self.assertNotIn(b"-----", output)


if __name__ == "__main__":
    if shutil.which("localedef") is None:
        sys.exit("localedef is needed (locales in tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
