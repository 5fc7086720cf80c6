#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill with one of its standard streams redirected, on a real terminal
(tmux), the two run side by side:

- standard input redirected, standard output the terminal: the terminal is
  in the program's mode all the same (no echo, no canonical input, no
  signals from keys, cursor hidden, autowrap off), so what is typed does not
  show over the screen; at the end the mode is the one before, and what was
  typed is gone rather than left for the shell;
- standard output a pipe or a file, typed at an interactive shell:
  `volquill A: | less` leaves the keyboard to less, which shows the whole
  tale (G: its end), quits on q and gives the prompt back;
  `volquill A: > tale.txt` ends by itself with the tale in the file; the
  terminal's modes (stty -a) are the same after each.

Usage: redirected_keys_test.py PATH-TO-VOLQUILL
"""

import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from tmux_screen import Pane  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
PATIENCE = 90.0
PROMPT = "vq$ "


def screen_text(pane):
    return pane.tmux("capture-pane", "-p")


def wait_for(pane, what, check, patience=PATIENCE):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.05)
    raise AssertionError(f"{what} did not come; the screen:\n{screen_text(pane)}")


def keys_typed_on_the_screens_terminal(folder):
    """Returns what the checks need: the modes seen during the run, and
    after it; the status; what the screen showed."""
    # The keys come from a FIFO that this holds open and empty: the
    # program waits at page one until it is closed.
    keys = os.path.join(folder, "keys")
    os.mkfifo(keys)
    before, after = os.path.join(folder, "before"), os.path.join(folder, "after")
    command = (f"stty -g > '{before}'; '{PROGRAM}' <'{keys}'; status=$?; "
               f"stty -g > '{after}.new'; echo $status >> '{after}.new'; "
               f"mv '{after}.new' '{after}'; read -t 1 typed; echo \"typed:[$typed]\"; "
               f"exec sleep 600")
    pane = Pane(command, folder, {"VOLQUILL_DRIVE_C": folder}, name="vq-redirected")
    try:
        writer = []

        def opened():
            try:
                writer.append(os.open(keys, os.O_WRONLY | os.O_NONBLOCK))
                return True
            except OSError:
                return False  # no reader yet

        wait_for(pane, "the program's input", opened)
        wait_for(pane, "the opening screen", lambda: "VOLQUILL" in screen_text(pane))
        seen = {}
        tty = pane.display("#{pane_tty}")
        seen["mode"] = subprocess.run(["stty", "-a", "-F", tty], capture_output=True,
                                      text=True).stdout.split()
        seen["flags"] = pane.display("#{cursor_flag} #{wrap_flag}")
        pane.keys("zqz")
        wait_for(pane, "page one", lambda: "Page 1" in screen_text(pane))
        seen["page one"] = screen_text(pane)
        # The end of the input ends the tale.
        os.close(writer[0])
        wait_for(pane, "the program's end", lambda: os.path.exists(after))
        with open(before) as f:
            seen["mode before"] = f.read().strip()
        with open(after) as f:
            seen["mode after"], seen["status"] = f.read().split()
        seen["flags after"] = pane.display("#{cursor_flag} #{wrap_flag}")
        wait_for(pane, "the shell after it", lambda: "typed:[" in screen_text(pane))
        seen["end"] = screen_text(pane)
        return seen
    finally:
        pane.close()


def typed_at_a_shell(folder):
    """An interactive shell in the pane, the two command lines typed into
    it; returns what the checks need."""
    drive = os.path.join(folder, "drive")
    os.mkdir(drive)
    with open(os.path.join(drive, "README.TXT"), "w") as f:
        f.write("Once upon a time\n")
    # The prompt from a start-up file of its own: bash sets its own over one
    # from the environment.
    startup = os.path.join(folder, "bashrc")
    with open(startup, "w") as f:
        f.write(f"PS1='{PROMPT}'\n")
    env = {"HISTFILE": "/dev/null", "LESS": "", "LESSHISTFILE": "-", "LESSOPEN": "",
           "VOLQUILL_DRIVE_A": drive}
    pane = Pane(f"exec bash --noprofile --rcfile '{startup}' -i", folder, env, name="vq-pipeline")
    seen = {}

    def file_text(name):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as f:
            return f.read()

    def typed(line, then_file=None):
        pane.tmux("send-keys", "-l", line)
        pane.keys("Enter")
        if then_file:
            wait_for(pane, then_file, lambda: (file_text(then_file) or "").endswith("done\n"))

    def prompt_back():
        lines = screen_text(pane).rstrip("\n").split("\n")
        return lines[-1].rstrip() == PROMPT.rstrip()

    try:
        wait_for(pane, "the shell's prompt", prompt_back)
        typed("{ stty -a; echo done; } > modes-before", "modes-before")

        typed(f"'{PROGRAM}' A: | less")
        # less owns the keyboard: G goes to the end of the text, which is
        # there at once as nothing waited for a key.
        wait_for(pane, "less", lambda: screen_text(pane).rstrip().endswith(":"), patience=10)
        pane.keys("G")
        wait_for(pane, "the tale's end in less",
                 lambda: "(END)" in screen_text(pane) and "Thanks for trying" in screen_text(pane),
                 patience=10)
        seen["in less"] = screen_text(pane)
        pane.keys("q")
        wait_for(pane, "the prompt after less", prompt_back, patience=10)
        typed("{ stty -a; echo done; } > modes-after-less", "modes-after-less")

        started = time.monotonic()
        typed(f"'{PROGRAM}' A: > tale.txt; echo \"status:$?\" > status; echo done >> status",
              "status")
        seen["file seconds"] = time.monotonic() - started
        seen["file status"] = file_text("status").split()[0]
        seen["tale"] = file_text("tale.txt")
        typed("{ stty -a; echo done; } > modes-after-file", "modes-after-file")
        for name in ("modes-before", "modes-after-less", "modes-after-file"):
            seen[name] = file_text(name)
        return seen
    finally:
        pane.close()


class RedirectedTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vq-redirected-")
        cases = {"keys": keys_typed_on_the_screens_terminal, "shell": typed_at_a_shell}
        cls.seen = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(cases)) as pool:
            futures = {}
            for name, case in cases.items():
                place = os.path.join(cls.folder, name)
                os.mkdir(place)
                futures[name] = pool.submit(case, place)
        for name, future in futures.items():
            try:
                cls.seen[name] = future.result()
            except AssertionError as error:
                cls.seen[name] = error

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def seen_in(self, name):
        seen = self.seen[name]
        if isinstance(seen, AssertionError):
            self.fail(str(seen))
        return seen

    def test_keys_typed_on_the_screens_terminal_neither_echo_nor_stay(self):
        seen = self.seen_in("keys")
        for flag in ("-echo", "-icanon", "-isig"):
            self.assertIn(flag, seen["mode"])
        self.assertEqual(seen["flags"], "0 0", "cursor hidden, autowrap off")
        self.assertNotIn("zqz", seen["page one"], "typed keys showed on the screen")
        self.assertEqual(seen["status"], "0")
        self.assertEqual(seen["mode after"], seen["mode before"], "the terminal's mode after the end")
        self.assertEqual(seen["flags after"], "1 1")
        self.assertIn("typed:[]", seen["end"], "the typed keys were left for the shell")

    def test_a_pager_and_a_file_typed_at_a_shell(self):
        seen = self.seen_in("shell")
        self.assertIn("Call our support BBS", seen["in less"])
        self.assertNotIn("\x1b", seen["tale"])
        for line in ("Realm Quill", "Active Drive:  A:", "Once upon a time",
                     "Thanks for trying Hollowmere!"):
            self.assertIn(line, seen["tale"])
        self.assertEqual(seen["file status"], "status:0")
        # The tale's pauses alone last over ten seconds where it is watched.
        self.assertLess(seen["file seconds"], 5.0, "the run waited")
        self.assertEqual(seen["modes-after-less"], seen["modes-before"], "the modes after less")
        self.assertEqual(seen["modes-after-file"], seen["modes-before"], "the modes after the file")


if __name__ == "__main__":
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed (tools/test-packages.txt)")
    if shutil.which("less") is None or shutil.which("bash") is None:
        sys.exit("less and bash are needed")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
