# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""One whole run of the built program on a pseudo-terminal of its own
(Run), the text the terminal shows without the sequences (plain), and the
floppy image such runs use (make_image): for the fault runs and their run
under valgrind.
"""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import threading
import time

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
LIMIT = 90.0  # seconds a run may take on a loaded machine
# The renderer's own control sequences: cursor moves, modes, colours, clear.
OWN_SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")
# The error line as plain() leaves it: without its blanks.
ERROR_LINE = re.compile(rb"volquill:Insufficientmemory|(Disknotready|Disk-mediaerror|Permissiondenied|DeviceI/Oerror|Path/Fileaccesserror)"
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
                 controlling=True, stderr=None, program=None):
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
        close_stdout = stdout == "closed"
        self.reading = threading.Event()  # cleared: the terminal stops reading
        self.reading.set()
        self.hanging_up = threading.Event()

        def child_setup():
            os.setsid()
            if controlling:
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            if close_stdin:
                os.close(0)
            if close_stdout:
                os.close(1)

        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [*prefix, program or PROGRAM, *arguments],
            stdin=self.slave if stdin in (None, "closed") else stdin,
            stdout=self.slave if stdout in (None, "closed") else stdout,
            stderr=self.slave if stderr is None else stderr, env=environment, cwd=cwd, pass_fds=(self.slave,),
            preexec_fn=child_setup)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        """To the terminal's last byte: the read fails once every process
        has closed the terminal (finish() closes ours) and all they wrote
        has been read, however late the kernel hands it on."""
        while True:
            if self.hanging_up.is_set():
                # Closed here, where it is read: closed under the reader, its
                # number could be another run's terminal by the next read.
                os.close(self.master)
                self.master = None
                return
            if not self.reading.wait(0.05):
                continue
            try:
                ready, _, _ = select.select([self.master], [], [], 0.05)
                data = os.read(self.master, 65536) if ready else b""
            except OSError:  # the end
                return
            with self.lock:
                self.output += data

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
        self.hanging_up.set()
        self.reader.join(LIMIT)
        if self.master is not None:  # the reader had ended before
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
        self.modes_after = termios.tcgetattr(self.slave) if self.master is not None else None
        os.close(self.slave)
        self.reader.join(LIMIT)
        if self.master is not None:
            os.close(self.master)
        self.raw = bytes(self.output)
        return status

    def until_the_end(self):
        """Turns both pages as they come; the exit status. A key is pressed
        again when its page has not turned within three seconds: on a
        loaded machine it may have come before the key wait began, which
        empties the keyboard first."""
        self.wait_for(b"Page1", 0.2)
        self.press_until(lambda: b"TheEnd" in self.text())
        self.press_until(lambda: self.process.poll() is not None)
        return self.finish()

    def press_until(self, done):
        deadline = self.started + LIMIT
        while time.monotonic() < deadline:
            self.press()
            again = time.monotonic() + 3.0
            while time.monotonic() < min(again, deadline):
                if done():
                    return
                time.sleep(0.05)


def make_image(folder):
    image = os.path.join(folder, "floppy.img")
    subprocess.run(["mkfs.fat", "-C", image, "360"], check=True, capture_output=True)
    subprocess.run(["mcopy", "-i", image, __file__, "::TALE.PY"], check=True, capture_output=True,
                   env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
    os.chmod(image, 0o644)
    # A file changed within the clock's last tick is read only when asked
    # for; older, it is opened while the opening screen waits, as a user's
    # image is, and a change made then must be met as it would be without.
    time.sleep(0.05)
    return image
