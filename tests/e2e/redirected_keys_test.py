#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill with its standard input redirected and its standard output a
terminal (tmux): the terminal is in the program's mode all the same (no
echo, no canonical input, no signals from keys, cursor hidden, autowrap
off), so what is typed does not show over the screen; at the end the mode
is the one before, and what was typed is gone rather than left for the
shell. The `--help x` command line is a drive argument.

Usage: redirected_keys_test.py PATH-TO-VOLQUILL
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
PATIENCE = 90.0


class Pane:
    def __init__(self, command, cwd, env):
        self.socket = f"vq-redirected-{os.getpid()}"
        environment = {k: v for k, v in os.environ.items() if k not in ("TMUX", "NO_COLOR")}
        environment.update(env)
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-c", cwd, "sleep 600",
                  env=environment)
        self.tmux("set-option", "-g", "remain-on-exit", "on")
        self.tmux("respawn-pane", "-k", "-c", cwd, command)

    def tmux(self, *arguments, env=None):
        return subprocess.run(["tmux", "-u", "-L", self.socket, "-f", "/dev/null", *arguments],
                              check=True, capture_output=True, encoding="utf-8", env=env).stdout

    def display(self, form):
        return self.tmux("display-message", "-p", form).strip()

    def text(self):
        return self.tmux("capture-pane", "-p")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


class RedirectedInputTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vq-redirected-")
        self.pane = None

    def tearDown(self):
        if self.pane:
            self.pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def wait_for(self, what, check):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if check():
                return
            time.sleep(0.05)
        self.fail(f"{what} did not come; the screen:\n{self.pane.text()}")

    def test_keys_typed_on_the_screens_terminal_neither_echo_nor_stay(self):
        # The keys come from a FIFO that the test holds open and empty: the
        # program waits at page one until the test closes it.
        keys = self.path("keys")
        os.mkfifo(keys)
        before, after = self.path("before"), self.path("after")
        command = (f"stty -g > '{before}'; '{PROGRAM}' <'{keys}'; status=$?; "
                   f"stty -g > '{after}.new'; echo $status >> '{after}.new'; "
                   f"mv '{after}.new' '{after}'; read -t 1 typed; echo \"typed:[$typed]\"; "
                   f"exec sleep 600")
        self.pane = Pane(command, self.folder, {"VOLQUILL_DRIVE_C": self.folder})
        writer = []

        def opened():
            try:
                writer.append(os.open(keys, os.O_WRONLY | os.O_NONBLOCK))
                return True
            except OSError:
                return False  # no reader yet

        self.wait_for("the program's input", opened)
        self.wait_for("the opening screen", lambda: "VOLQUILL" in self.pane.text())

        tty = self.pane.display("#{pane_tty}")
        mode = subprocess.run(["stty", "-a", "-F", tty], capture_output=True, text=True).stdout.split()
        for flag in ("-echo", "-icanon", "-isig"):
            self.assertIn(flag, mode)
        self.assertEqual(self.pane.display("#{cursor_flag} #{wrap_flag}"), "0 0",
                         "cursor hidden, autowrap off")

        self.pane.tmux("send-keys", "zqz")
        self.wait_for("page one", lambda: "Page 1" in self.pane.text())
        self.assertNotIn("zqz", self.pane.text(), "typed keys showed on the screen")

        # The end of the input ends the tale.
        os.close(writer[0])
        self.wait_for("the program's end", lambda: os.path.exists(after))
        with open(before) as f:
            mode_before = f.read().strip()
        with open(after) as f:
            mode_after, status = f.read().split()
        self.assertEqual(status, "0")
        self.assertEqual(mode_after, mode_before, "the terminal's mode after the end")
        self.assertEqual(self.pane.display("#{cursor_flag} #{wrap_flag}"), "1 1")
        self.wait_for("the shell after it", lambda: "typed:[" in self.pane.text())
        self.assertIn("typed:[]", self.pane.text(), "the typed keys were left for the shell")


class ArgumentTest(unittest.TestCase):
    def test_help_with_more_is_a_drive_argument(self):
        # "-" selects drive M: as DOS reads a drive letter (code AND 1Fh).
        folder = tempfile.mkdtemp(prefix="vq-argument-")
        try:
            environment = dict(os.environ, VOLQUILL_DRIVE_M=folder)
            result = subprocess.run([PROGRAM, "--help", "x"], stdin=subprocess.DEVNULL,
                                    capture_output=True, env=environment, timeout=120)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = result.stdout.decode("utf-8")
        # The whole argument is the active drive; too long for the rest of
        # the row, it goes to the next.
        self.assertIn("Active Drive:  \n--HELP X\n", text)
        self.assertNotIn("Usage:", text)


if __name__ == "__main__":
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed (tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
