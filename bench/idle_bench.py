#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""What volquill costs while it waits, each figure against its target:

  wakeups     how often the terminal build wakes in ten seconds of page
              one's key wait, with the terminal blinking the cells and with
              soft blinking (VOLQUILL_BLINK=terminal and =soft): the rise
              of voluntary_ctxt_switches in /proc/PID/status (each sleep
              that ends is one), and its CPU time meanwhile
  whole run   CPU over wall time of whole runs in tmux, the keys pressed as
              the pages wait (bench/whole_run.py)
  DOSBox      the host CPU that DOSBox 0.74 at cycles=max uses while
              VOLQUILL.COM waits at a page, beside two programs of four
              bytes in the same emulator: one that spins (JMP $) and one
              that halts between interrupts (STI, HLT, JMP back); with
              --com-before, an older VOLQUILL.COM as well

Usage: bench/idle_bench.py [--program build-test/volquill] [--com build-test/dos/VOLQUILL.COM]
                           [--com-before OLD.COM] [--runs 3]
Needs tmux and dosbox.
"""

import argparse
import os
import pty
import re
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import whole_run  # noqa: E402

WINDOW = 10.0  # seconds of key wait watched
DOSBOX_WINDOW = 5.0
OWN_SEQUENCE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")
SPIN_COM = bytes([0xEB, 0xFE])              # JMP $
HALT_COM = bytes([0xFB, 0xF4, 0xEB, 0xFC])  # STI; HLT; JMP back to the STI
DOSBOX_CONFIG = """\
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[joystick]
joysticktype=none
[autoexec]
mount c "{folder}"
c:
{command}
"""


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def voluntary_switches(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise SystemExit("bench: no voluntary_ctxt_switches in /proc")


class PtyRun:
    """The program on a pseudo-terminal of its own, its output read as it
    comes so that it never waits on the terminal."""

    def __init__(self, program, env, cwd):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.output = bytearray()
        self.lock = threading.Lock()
        self.process = subprocess.Popen([program, "C:"], stdin=slave, stdout=slave, stderr=slave,
                                        cwd=cwd, start_new_session=True,
                                        env=dict(os.environ, TERM="xterm-256color", **env))
        os.close(slave)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while self.process.poll() is None:
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    return
                with self.lock:
                    self.output += data

    def wait_for(self, word, limit=60.0):
        deadline = time.monotonic() + limit
        while True:
            with self.lock:
                shown = OWN_SEQUENCE.sub(b"", bytes(self.output)).replace(b" ", b"")
            if word in shown:
                return
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise SystemExit(f"bench: {word!r} never shown")
            time.sleep(0.05)

    def end(self):
        self.process.terminate()
        self.process.wait()
        os.close(self.master)


def key_wait_wakeups(program, blink, folder):
    """Wakeups a second and CPU over wall in WINDOW seconds of page one's
    key wait."""
    run = PtyRun(program, {"VOLQUILL_BLINK": blink}, folder)
    try:
        run.wait_for(b"Page1")
        time.sleep(1.0)  # the page is drawn; only the key wait is left
        pid = run.process.pid
        switches, cpu, start = voluntary_switches(pid), cpu_seconds(pid), time.monotonic()
        time.sleep(WINDOW)
        wall = time.monotonic() - start
        wakeups = (voluntary_switches(pid) - switches) / wall
        share = 100 * (cpu_seconds(pid) - cpu) / wall
    finally:
        run.end()
    return wakeups, share


def whole_run_share(program, folder, runs):
    results = [None] * runs

    def one(number):
        results[number] = whole_run.one_run(program, 100 + number, folder)

    threads = [threading.Thread(target=one, args=(n,)) for n in range(runs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    wall = sum(r["wall"] for r in results)
    cpu = sum(r["cpu"] for r in results)
    return 100 * cpu / wall, statistics.median(r["wall"] for r in results)


def dosbox_share(com_bytes, folder, settle):
    """Host CPU (% of one core) that DOSBox uses while the program runs,
    watched for DOSBOX_WINDOW seconds after settle seconds."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "PROG.COM"), "wb") as f:
        f.write(com_bytes)
    config = os.path.join(folder, "dosbox.conf")
    with open(config, "w") as f:
        f.write(DOSBOX_CONFIG.format(folder=folder, command="PROG C:"))
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    process = subprocess.Popen(["dosbox", "-conf", config], env=env, cwd=folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if process.poll() is not None:
            raise SystemExit("bench: DOSBox ended early")
        cpu, start = cpu_seconds(process.pid), time.monotonic()
        time.sleep(DOSBOX_WINDOW)
        return 100 * (cpu_seconds(process.pid) - cpu) / (time.monotonic() - start)
    finally:
        process.terminate()
        process.wait()


def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build-test", "volquill"))
    parser.add_argument("--com", default=None, help="VOLQUILL.COM (default: beside the program, dos/)")
    parser.add_argument("--com-before", default=None, help="an older VOLQUILL.COM to compare")
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    for tool in ("tmux", "dosbox"):
        if shutil.which(tool) is None:
            raise SystemExit(f"bench: {tool} is needed")
    program = os.path.abspath(options.program)
    com = options.com or os.path.join(os.path.dirname(program), "dos", "VOLQUILL.COM")
    for path in (program, com):
        if not os.path.exists(path):
            raise SystemExit(f"bench: no {path}; build the release preset first")
    folder = tempfile.mkdtemp(prefix="vq-idle-")
    rows = []
    try:
        for blink, target in (("terminal", 1.0), ("soft", 3.0)):
            wakeups, share = key_wait_wakeups(program, blink, folder)
            rows.append((f"key wait wakeups, blinking {blink}", f"{wakeups:.2f} a second",
                         f"CPU {share:.3f} % of wall", f"at most {target:g} a second",
                         verdict(wakeups <= target)))
        share, wall = whole_run_share(program, folder, options.runs)
        rows.append(("whole run: CPU over wall", f"{share:.3f} %", f"{wall:.1f} s a run",
                     "at most 0.2 %", verdict(share <= 0.2)))
        with open(com, "rb") as f:
            ours = f.read()
        programs = [("DOSBox, VOLQUILL.COM at a page", ours, 15.0)]
        if options.com_before:
            with open(options.com_before, "rb") as f:
                programs.append(("DOSBox, older VOLQUILL.COM at a page", f.read(), 15.0))
        programs += [("DOSBox, a program that spins", SPIN_COM, 3.0),
                     ("DOSBox, a program that halts", HALT_COM, 3.0)]
        shares = {}
        for label, code, settle in programs:
            shares[label] = dosbox_share(code, os.path.join(folder, f"dos{len(shares)}"), settle)
        for label, share in shares.items():
            judged = label.startswith("DOSBox, VOLQUILL")
            rows.append((label, f"{share:.1f} % of a core", "cycles=max",
                         "at most 10 %" if judged else "", verdict(share <= 10) if judged else ""))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    head = ("measure", "figure", "beside", "target", "")
    widths = [max(len(r[i]) for r in [head, *rows]) for i in range(5)]
    for r in [head, *rows]:
        print("| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
