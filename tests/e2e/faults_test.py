#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill under faults and bad input, each a whole run of the built
program on a pseudo-terminal of its own: the drive's image deleted, cut,
made unreadable or swapped for a FIFO, a mapped folder removed, all during
the opening screen; SIGTERM, SIGHUP and SIGINT at four moments of a run;
command tails of 10,000 bytes, of control codes and escape sequences, of
invalid UTF-8; standard input at its end or closed at each key wait;
standard output a pipe nobody reads; the terminal gone without a hang-up
signal. After each: the exit status, the terminal's modes as they were
(what `stty -g` shows), the cursor shown, and no byte of the argument sent
to the terminal as itself.

The runs go side by side, as each waits about ten seconds.

Usage: faults_test.py PATH-TO-VOLQUILL
"""

import concurrent.futures
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
LIMIT = 90.0  # seconds a run may take on a loaded machine
# The renderer's own control sequences: cursor moves, modes, colours, clear.
OWN_SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")
# The error line as plain() leaves it: without its blanks.
ERROR_LINE = re.compile(rb"(Disknotready|Disk-mediaerror|Permissiondenied|DeviceI/Oerror|Path/Fileaccesserror)"
                        rb"inmoduleVOLQUILLataddress[0-9A-F]{4}:[0-9A-F]{4}")


def plain(output):
    """The text the terminal shows, without the sequences and the blanks
    (unchanged cells are stepped over, so words run together)."""
    return OWN_SEQUENCE.sub(b"", output).replace(b" ", b"")


class Run:
    """One run of the program with a pseudo-terminal as its terminal. stdin
    and stdout are the terminal unless given (a file object, a pipe's fd,
    or "closed")."""

    def __init__(self, arguments=(), env=None, stdin=None, stdout=None, cwd=None, prefix=(),
                 controlling=True):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes_before = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.lock = threading.Lock()
        environment = dict(os.environ, TERM="xterm-256color")
        environment.pop("NO_COLOR", None)
        environment.update(env or {})
        slave = self.slave
        close_stdin = stdin == "closed"

        def child_setup():
            os.setsid()
            if controlling:
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            if close_stdin:
                os.close(0)

        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [*prefix, PROGRAM, *arguments],
            stdin=self.slave if stdin in (None, "closed") else stdin,
            stdout=self.slave if stdout is None else stdout,
            stderr=self.slave, env=environment, cwd=cwd, pass_fds=(self.slave,),
            preexec_fn=child_setup)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    return
                with self.lock:
                    self.output += data
            elif self.process.poll() is not None:
                return

    def text(self):
        with self.lock:
            return plain(bytes(self.output))

    def wait_for(self, word, after=0.0):
        """Until the terminal has shown word (blanks left out); then after
        seconds more."""
        deadline = self.started + LIMIT
        while word not in self.text():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError(f"{word!r} never shown; the terminal got "
                                     f"{self.text()[-400:]!r}")
            time.sleep(0.05)
        time.sleep(after)

    def press(self, key=b"x"):
        os.write(self.master, key)

    def hang_up(self):
        """The terminal goes away (its window closed)."""
        os.close(self.master)
        self.master = None

    def finish(self):
        """Waits for the end; returns the exit status (-N: signal N)."""
        try:
            status = self.process.wait(LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError(f"no end within {LIMIT} s; the terminal got "
                                 f"{self.text()[-400:]!r}")
        self.reader.join(5)
        self.modes_after = termios.tcgetattr(self.slave) if self.master is not None else None
        os.close(self.slave)
        if self.master is not None:
            os.close(self.master)
        self.raw = bytes(self.output)
        return status

    def until_the_end(self):
        """Turns both pages as they come; the exit status."""
        self.wait_for(b"Page1", 0.2)
        self.press()
        self.wait_for(b"TheEnd", 0.2)
        self.press()
        return self.finish()


def make_image(folder):
    image = os.path.join(folder, "floppy.img")
    subprocess.run(["mkfs.fat", "-C", image, "360"], check=True, capture_output=True)
    subprocess.run(["mcopy", "-i", image, __file__, "::TALE.PY"], check=True, capture_output=True,
                   env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
    os.chmod(image, 0o644)
    return image


def as_nobody():
    """Permissions hold for root too when the program runs as nobody."""
    if os.geteuid() != 0:
        return ()
    return ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--")


# --- the cases: each returns what the checks need --------------------------

def drive_fault(change):
    def case(folder):
        image = make_image(folder)
        run = Run(["A:"], env={"VOLQUILL_DRIVE_A": image}, cwd=folder, prefix=as_nobody())
        time.sleep(1.0)  # the opening screen's five seconds have begun
        change(image)
        run.wait_for(b"Hitanykeytoreturntosystem", 0.5)
        run.press()
        return run, run.finish()
    return case


def delete(path):
    os.remove(path)


def cut(path):
    os.truncate(path, 1000)


def unreadable(path):
    os.chmod(path, 0)


def swap_for_fifo(path):
    os.remove(path)
    os.mkfifo(path)


def folder_removed(folder):
    mapped = os.path.join(folder, "mapped")
    os.mkdir(mapped)
    for name in ("ONE.TXT", "TWO.TXT"):
        open(os.path.join(mapped, name), "w").close()
    run = Run(["D:"], env={"VOLQUILL_DRIVE_D": mapped}, cwd=folder)
    time.sleep(1.0)
    shutil.rmtree(mapped)
    run.wait_for(b"Hitanykeytoreturntosystem", 0.5)
    run.press()
    return run, run.finish()


def signal_at(number, moment):
    def case(folder):
        run = Run(cwd=folder)
        if moment == "opening":
            time.sleep(1.5)
        elif moment == "title":
            run.wait_for(b"RealmQuill", 0.5)
        elif moment == "page one":
            run.wait_for(b"Page1", 0.5)
        elif moment == "wipe":
            run.wait_for(b"Page1", 0.2)
            run.press()
            time.sleep(0.6)  # the wipe takes about three seconds
        run.process.send_signal(number)
        return run, run.finish()
    return case


def terminal_gone(folder):
    """The terminal closes at page one's key wait; it is not the program's
    controlling terminal, so no hang-up signal comes."""
    run = Run(cwd=folder, controlling=False)
    run.wait_for(b"Page1", 0.5)
    run.hang_up()
    return run, run.finish()


def tail(*arguments):
    def case(folder):
        run = Run([os.fsdecode(a) if isinstance(a, bytes) else a for a in arguments], cwd=folder)
        return run, run.until_the_end()
    return case


def keys_then_end(count):
    """Standard input a pipe that holds count keys, then its end."""
    def case(folder):
        read_end, write_end = os.pipe()
        os.write(write_end, b"k" * count)
        os.close(write_end)
        run = Run(stdin=read_end, cwd=folder)
        os.close(read_end)
        return run, run.finish()
    return case


def stdin_closed(folder):
    run = Run(stdin="closed", cwd=folder)
    return run, run.finish()


def nobody_reads(folder):
    read_end, write_end = os.pipe()
    os.close(read_end)
    run = Run(stdout=write_end, cwd=folder)
    os.close(write_end)
    return run, run.finish()


CONTROL_TAIL = "".join(chr(c) for c in range(1, 32)) + "\x7f"
ESCAPE_TAIL = "\x1b]0;OWNED\x07\x1b[2J\x1b[31mRED\x1b[?25h\x1bP+q\x1b\\\x9b1m"
INVALID_UTF8 = b"\xff\xfe\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc\xed\xa0\x80"

SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
MOMENTS = ("opening", "title", "page one", "wipe")

CASES = {
    "image deleted": (drive_fault(delete), 1),
    "image cut short": (drive_fault(cut), 1),
    "image unreadable": (drive_fault(unreadable), 1),
    "image swapped for a FIFO": (drive_fault(swap_for_fifo), 1),
    "mapped folder removed": (folder_removed, 1),
    **{f"{signal.Signals(n).name} at {m}": (signal_at(n, m), -n) for n in SIGNALS for m in MOMENTS},
    # Each begins with C: (the host's root), so that the tale is told.
    "tail of 10,000 bytes": (tail("C" * 10000), 0),
    "tail of control codes": (tail("C:" + CONTROL_TAIL), 0),
    "tail of escape sequences": (tail("C:" + ESCAPE_TAIL, "\x1b[6n"), 0),
    "tail of invalid UTF-8": (tail(b"C:" + INVALID_UTF8), 0),
    "stdin ends at page one": (keys_then_end(0), 0),
    "stdin ends at page two": (keys_then_end(1), 0),
    "stdin ends after the tale": (keys_then_end(2), 0),
    "stdin closed": (stdin_closed, 0),
    "stdout a pipe nobody reads": (nobody_reads, 1),
    "terminal gone at page one": (terminal_gone, -signal.SIGHUP),
}


class Faults(unittest.TestCase):
    def test_faults_and_bad_input(self):
        for tool in ("mkfs.fat", "mcopy", "setpriv"):
            self.assertIsNotNone(shutil.which(tool), f"{tool} is needed")
        folder = tempfile.mkdtemp(prefix="vq-faults-")
        os.chmod(folder, 0o755)
        try:
            def go(item):
                name, (case, _) = item
                place = os.path.join(folder, re.sub(r"\W+", "-", name))
                os.mkdir(place)
                os.chmod(place, 0o777)
                return case(place)
            with concurrent.futures.ThreadPoolExecutor(max_workers=len(CASES)) as pool:
                futures = {name: pool.submit(go, (name, entry)) for name, entry in CASES.items()}
            for name, (_, want_status) in CASES.items():
                with self.subTest(case=name):
                    run, status = futures[name].result()
                    self.check(name, run, status, want_status)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def check(self, name, run, status, want_status):
        shown = plain(run.raw)
        self.assertEqual(status, want_status, f"exit status; the terminal got {shown[-300:]!r}")
        if run.modes_after is not None:
            self.assertEqual(run.modes_after, run.modes_before, "the terminal's modes changed")
        # A terminal that is gone sees nothing of the end.
        if b"\x1b[?25l" in run.raw and run.modes_after is not None:
            self.assertGreater(run.raw.rfind(b"\x1b[?25h"), run.raw.rfind(b"\x1b[?25l"),
                               "the cursor left hidden")
            self.assertGreater(run.raw.rfind(b"\x1b[?7h"), run.raw.rfind(b"\x1b[?7l"),
                               "autowrap left off")
        if name.startswith("stdout"):
            self.assertEqual(run.raw, b"", "not quiet")
        elif want_status == 1:
            self.assertRegex(shown, ERROR_LINE, "no error line")
        # Nothing but the renderer's sequences, line ends and the bell.
        rest = OWN_SEQUENCE.sub(b"", run.raw)
        strays = sorted({byte for byte in rest if byte < 0x20 and byte not in b"\r\n\x07"}
                        | ({0x1b} if b"\x1b" in rest else set()))
        self.assertEqual(strays, [], f"control bytes sent as themselves: {rest[:200]!r}")
        try:
            run.raw.decode("utf-8")
        except UnicodeDecodeError as error:
            self.fail(f"the terminal got invalid UTF-8: {error}")
        if name.startswith("tail of escape"):
            self.assertIn(b"OWNED", shown, "the argument is shown, as glyphs")
        if name.startswith("tail of"):
            self.assertIn(b"Callour", shown, "no closing screen")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
