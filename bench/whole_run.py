#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""What a whole run of volquill costs: the built program in tmux at 80x25,
a key pressed as soon as each page waits for one, several runs. Prints wall
time, the program's CPU time (user + system), their ratio, and the bytes the
program wrote to the terminal, and its peak resident memory. The pauses
are meant to cost nothing: the ratio should stay under 0.5 %.

Usage: bench/whole_run.py [PATH-TO-VOLQUILL] [--runs N]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

# Runs the program on the pane's terminal once the go file is there (so
# that the byte count starts with its first byte), then writes its wall
# time and CPU time.
TIMER = r"""
import os, sys, time
program, go, out = sys.argv[1:4]
while not os.path.exists(go):
    time.sleep(0.01)
start = time.monotonic()
pid = os.fork()
if pid == 0:
    os.execv(program, [program])
# The peak resident memory is read from the program's own high-water mark
# while it runs: a child's ru_maxrss counts the forking parent's memory.
peak_kb = 0
while True:
    done, status, usage = os.wait4(pid, os.WNOHANG)
    if done:
        break
    try:
        # Not before the exec: until then the child is a copy of this one.
        if os.readlink(f"/proc/{pid}/exe") != os.path.realpath(program):
            continue
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    peak_kb = max(peak_kb, int(line.split()[1]))
    except OSError:
        pass
    finally:
        time.sleep(0.02)
wall = time.monotonic() - start
with open(out + ".new", "w") as f:
    f.write(f"{wall} {usage.ru_utime} {usage.ru_stime} {os.waitstatus_to_exitcode(status)} "
            f"{peak_kb}\n")
os.rename(out + ".new", out)
time.sleep(600)
"""


def tmux(socket, *arguments):
    return subprocess.run(["tmux", "-L", socket, "-f", "/dev/null", *arguments],
                          check=True, capture_output=True, text=True).stdout


def one_run(program, number, folder):
    socket = f"vq-bench-{os.getpid()}-{number}"
    go = os.path.join(folder, f"go{number}")
    out = os.path.join(folder, f"time{number}")
    bytes_file = os.path.join(folder, f"bytes{number}")
    timer = os.path.join(folder, "timer.py")
    with open(timer, "w") as f:
        f.write(TIMER)
    socket_path = None
    try:
        tmux(socket, "new-session", "-d", "-x", "80", "-y", "25",
             f"'{sys.executable}' '{timer}' '{program}' '{go}' '{out}'")
        socket_path = tmux(socket, "display-message", "-p", "#{socket_path}").strip()
        tmux(socket, "pipe-pane", "-o", f"cat > '{bytes_file}'")
        time.sleep(0.2)
        open(go, "w").close()
        waits = ["Page 1", "The End"]
        deadline = time.monotonic() + 300
        while not os.path.exists(out):
            if time.monotonic() > deadline:
                raise SystemExit(f"run {number}: the program did not end")
            screen = tmux(socket, "capture-pane", "-p")
            lines = screen.split("\n")
            row21 = lines[20] if len(lines) > 20 else ""
            if waits and waits[0] in row21:
                tmux(socket, "send-keys", "x")
                waits.pop(0)
            time.sleep(0.1)
        with open(out) as f:
            wall, user, system, status, peak_kb = f.read().split()
        time.sleep(0.2)
        written = os.path.getsize(bytes_file) if os.path.exists(bytes_file) else 0
        return dict(wall=float(wall), cpu=float(user) + float(system), status=int(status),
                    written=written, peak_kb=int(peak_kb))
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)
        if socket_path and os.path.exists(socket_path):
            os.remove(socket_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", nargs="?", default="build-test/volquill")
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    if shutil.which("tmux") is None:
        raise SystemExit("tmux is needed")
    program = os.path.abspath(options.program)
    folder = tempfile.mkdtemp(prefix="vq-bench-")
    print(f"{'run':>3}  {'wall s':>8}  {'CPU s':>7}  {'CPU/wall':>8}  {'bytes':>7}  {'peak KB':>7}  status")
    total_wall = total_cpu = 0.0
    try:
        for number in range(1, options.runs + 1):
            run = one_run(program, number, folder)
            total_wall += run["wall"]
            total_cpu += run["cpu"]
            print(f"{number:>3}  {run['wall']:8.2f}  {run['cpu']:7.3f}  "
                  f"{100 * run['cpu'] / run['wall']:7.2f}%  {run['written']:>7}  "
                  f"{run['peak_kb']:>7}  {run['status']}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    ratio = 100 * total_cpu / total_wall
    print(f"all  {total_wall:8.2f}  {total_cpu:7.3f}  {ratio:7.2f}%")
    print("within 0.5 %" if ratio < 0.5 else "over 0.5 %: a pause is spending processor time")
    return 0 if ratio < 0.5 else 1


if __name__ == "__main__":
    sys.exit(main())
