#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill under faults and bad input, each a whole run of the built
program on a pseudo-terminal of its own: the drive's image deleted, cut,
made unreadable or swapped for a FIFO, a mapped folder removed, all during
the opening screen; SIGTERM, SIGHUP and SIGINT at four moments of a run;
hostile images (a FIFO or a device named by a container, an archive
bomb, backing files in their own format, features the program does not
read, damaged partition tables and CD-ROMs, reader modules that are not the
build's, too few descriptors or too little memory), each ending in the
tale or in the error stop with one line on standard error that names the
file and the cause, every file's bytes as they were; command tails of 10,000 bytes, of control codes and escape sequences, of
invalid UTF-8; standard input at its end or closed at each key wait;
standard output a pipe nobody reads; the terminal gone without a hang-up
signal; a storm of resize signals at a key wait; every other signal that
ends a process; a stop that cannot happen (the program is the session's own
command) and one that can; a terminal that stops reading when a signal
comes, and a second signal then; standard streams closed or full; an
address space too small for the drive's listing. After each: the exit
status, the terminal's modes as they were (what `stty -g` shows), the
cursor shown, and no byte of the argument sent to the terminal as itself.

The runs go side by side, as each waits about ten seconds.

Usage: faults_test.py PATH-TO-VOLQUILL
"""

import concurrent.futures
import fcntl
import hashlib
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from pty_run import ERROR_LINE, LIMIT, OWN_SEQUENCE, PROGRAM, Run, make_image, plain  # noqa: E402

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


def resize_storm(folder):
    """kill -WINCH in a loop for one second at page one's key wait (a resize
    dragged with the mouse): a few redraws, no more than one a tick, little
    processor time, and the next key still turns the page at once."""
    run = Run(cwd=folder)
    run.wait_for(b"Page1", 0.5)
    with run.lock:
        before = len(run.output)
    cpu_before = cpu_seconds(run.process.pid)
    started = time.monotonic()
    subprocess.run(["timeout", "1", "bash", "-c", 'while kill -WINCH "$0"; do :; done',
                    str(run.process.pid)], check=False)
    lasted = time.monotonic() - started
    time.sleep(0.3)  # the redraw owed at the end of the storm
    cpu = cpu_seconds(run.process.pid) - cpu_before
    with run.lock:
        clears = bytes(run.output[before:]).count(b"\x1b[2J")
    with run.lock:
        shown = len(run.output)
    pressed = time.monotonic()
    run.press()
    while len(run.output) == shown and time.monotonic() < pressed + LIMIT:
        time.sleep(0.01)
    answer = time.monotonic() - pressed  # the page turns: the wipe begins
    run.wait_for(b"TheEnd")
    run.press()
    status = run.finish()
    ticks = (lasted + 0.3) * 18.2
    run.storm = dict(redraws=clears, ticks=ticks, cpu=cpu, answer=answer)
    if not 1 <= clears <= ticks + 2:
        raise AssertionError(f"{clears} redraws in {ticks:.0f} ticks of resize signals")
    if cpu > 0.5:
        raise AssertionError(f"{cpu:.2f} s of processor time for one second of resize signals")
    if answer > 1.0:
        raise AssertionError(f"the key after the storm took {answer:.1f} s to turn the page")
    return run, status


def cpu_seconds(pid):
    """User and system time the process has used so far."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def stop_in_orphaned_group(folder):
    """SIGTSTP at page one while the program leads its own session (as the
    command of `tmux new`, `ssh -t` or `script -c`): the kernel drops the
    stop, so the terminal stays raw and the keys still turn the pages."""
    run = Run(cwd=folder)
    run.wait_for(b"Page1", 0.5)
    run.process.send_signal(signal.SIGTSTP)
    time.sleep(0.5)
    if termios.tcgetattr(run.slave) == run.modes_before:
        raise AssertionError("the terminal left raw mode for a stop that never came")
    return run, run.until_the_end()


def child_of(pid):
    """The one child of pid, once it has one."""
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            found = children.read().split()
        if found:
            return int(found[0])
        time.sleep(0.05)
    raise AssertionError("the shell started no program")


def state_of(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def stop_under_job_control(folder):
    """SIGTSTP at page one under a shell with job control: a real stop,
    the terminal given back while stopped, taken again at `fg`."""
    # The shell continues the program when the test has looked (file "go").
    shell = ("bash", "-c", 'set -m; "$@"; until [ -e go ]; do sleep 0.05; done; fg >/dev/null',
             "bash")
    run = Run(cwd=folder, prefix=shell)
    run.wait_for(b"Page1", 0.5)
    program = child_of(run.process.pid)
    os.kill(program, signal.SIGTSTP)
    deadline = time.monotonic() + LIMIT
    while state_of(program) != "T":
        if time.monotonic() > deadline:
            raise AssertionError("no stop")
        time.sleep(0.02)
    stopped_modes = termios.tcgetattr(run.slave)
    if stopped_modes != run.modes_before:
        raise AssertionError("stopped with the terminal still raw")
    # The shell's fg continues it; the terminal is raw again.
    open(os.path.join(folder, "go"), "w").close()
    while termios.tcgetattr(run.slave) == run.modes_before:
        if time.monotonic() > deadline:
            raise AssertionError("the terminal was not taken back after the stop")
        time.sleep(0.02)
    return run, run.until_the_end()


WRITE_CALLS = {"x86_64": 1, "aarch64": 64, "i686": 4, "armv7l": 4}


def blocked_in_write(pid):
    with open(f"/proc/{pid}/syscall") as call:
        return call.read().split()[0] == str(WRITE_CALLS[os.uname().machine])


def terminal_stops_reading(*numbers):
    """The terminal stops reading at page one (tmux's pane output suspended,
    a pty nobody reads) until the program's writes wait for it; then the
    signals, 0.2 s apart. The program must end within three seconds while
    the terminal still reads nothing, with the terminal's modes given back;
    the drawing modes may be lost with the output nobody reads."""
    def case(folder):
        run = Run(cwd=folder)
        run.wait_for(b"Page1", 0.5)
        run.reading.clear()
        deadline = time.monotonic() + LIMIT
        while not blocked_in_write(run.process.pid):
            if time.monotonic() > deadline:
                raise AssertionError("the program's writes never waited")
            run.process.send_signal(signal.SIGWINCH)  # each one a whole screen's redraw
            time.sleep(0.02)
        for number in numbers:
            run.process.send_signal(number)
            time.sleep(0.2)
        try:
            run.process.wait(3.0)
        except subprocess.TimeoutExpired:
            raise AssertionError("a terminal that reads nothing holds the program") from None
        finally:
            run.reading.set()
        return run, run.finish()
    return case


def stdout_fault(stdin, stdout, message):
    """Standard output closed or on a full disk: never status 0, the reason
    on standard error, nothing on the terminal."""
    def case(folder):
        err_path = os.path.join(folder, "stderr")
        with open(err_path, "wb") as err:
            out = open(stdout, "wb") if stdout != "closed" else "closed"
            run = Run(cwd=folder, stdin=stdin, stdout=out, stderr=err)
            if out != "closed":
                out.close()
        status = run.finish()
        with open(err_path, "rb") as err:
            told = err.read()
        if told != message:
            raise AssertionError(f"standard error got {told!r}")
        return run, status
    return case


def listing_without_memory(folder):
    """A folder of 100,000 entries in an address space 4 MiB larger than the
    program needs at its opening screen with no drive to read: memory runs
    out in the survey (which reads the folder while that screen waits)."""
    many = os.path.join(folder, "many")
    os.mkdir(many)
    # In a process of its own: the other runs' readers need this one's time.
    subprocess.run([sys.executable, "-c", "import os\nfor i in range(100000): "
                    "os.close(os.open(f'F{i:07d}.TXT', os.O_CREAT | os.O_WRONLY, 0o644))"],
                   cwd=many, check=True)
    env = {"VOLQUILL_DRIVE_D": many}
    probe = Run(["D:"], env={"VOLQUILL_DRIVE_D": ""}, cwd=folder)
    time.sleep(1.0)
    with open(f"/proc/{probe.process.pid}/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmPeak:"))
    probe.process.send_signal(signal.SIGTERM)
    probe.finish()
    limit = (peak + 4096) * 1024
    run = Run(["D:"], env=env, cwd=folder, prefix=("prlimit", f"--as={limit}", "--"))
    status = run.finish()
    shown = run.text()
    if b"std::" in shown or b"terminate" in shown or b"Insufficientmemory" not in shown:
        raise AssertionError(f"not a DOS-style end: {shown[-300:]!r}")
    return run, status


# --- hostile images: the files made by a shell command in the case's folder

VHD_CHILD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "host", "containers",
                         "make_differencing_vhd.py")
READERS = os.path.join(os.path.dirname(PROGRAM), "volquill-readers")
# A gzip stream of 1.1 GiB of zeros in a tar member before the floppy, in
# about a megabyte: gzip members one after another are one stream.
GZIP_BOMB = (
    "python3 -c 'import gzip,tarfile\n"
    "t=tarfile.TarInfo(\"zeros\"); t.size=17<<26; o=open(\"bomb.tar.gz\",\"wb\")\n"
    "o.write(gzip.compress(t.tobuf())); z=gzip.compress(bytes(1<<26),1)\n"
    "[o.write(z) for i in range(17)]\n"
    "f=open(\"floppy.img\",\"rb\").read(); t=tarfile.TarInfo(\"floppy.img\"); t.size=len(f)\n"
    "o.write(gzip.compress(t.tobuf()+f+bytes(-len(f)%512)+bytes(1024)))'")
FLAT_VMDK = ("printf '# Disk DescriptorFile\\nversion=1\\nCID=fffffffe\\nparentCID=ffffffff\\n"
             "createType=\"monolithicFlat\"\\n\\n# Extent description\\nRW 2880 FLAT \"fifo\" 0\\n"
             "\\n# The Disk Data Base\\n#DDB\\n' > o.vmdk")
GPT_DISK = ("truncate -s 8M disk.img && printf 'label: gpt\\nstart=2048, size=8192, type=U\\n' | sfdisk -q disk.img"
            " && mkfs.fat --offset 2048 disk.img 4096 >/dev/null")
SPOIL_PRIMARY_GPT = "printf '\\125' | dd of=disk.img bs=1 seek=552 conv=notrunc status=none"
SPOIL_BACKUP_GPT = ("printf '\\125' | dd of=disk.img bs=1 seek=$(( $(stat -c %s disk.img) - 512 + 40 ))"
                    " conv=notrunc status=none")
# The program and its readers as an install lays them out, in the case's folder.
INSTALLED = 'mkdir -p bin lib/volquill/readers && cp "$PROGRAM" bin/ && cp "$READERS"/*.so lib/volquill/readers/'
VHD = "qemu-img convert -O vpc floppy.img floppy.vhd"
# A format only a reader module reads (a plain VHD the program reads itself).
VHDX = "qemu-img convert -O vhdx floppy.img floppy.vhdx"


def digests(folder):
    """Every regular file's sha256 under folder (FIFOs and devices are not read)."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    found[path] = hashlib.sha256(f.read()).hexdigest()
    return found


def hostile(make, drives, said, argument="D:", program=None, prefix=()):
    """The files made by make, the drives mapped (a letter or a disk number
    to a path in the folder), the tale of argument: the error stop with one
    line on standard error holding said (with {folder} for the case's
    folder), or the whole tale where said is None or a note the tale goes on
    with; no file's bytes change."""
    def case(folder):
        make_image(folder)
        subprocess.run(["bash", "-c", make], cwd=folder, check=True, capture_output=True,
                       env=dict(os.environ, PROGRAM=PROGRAM, READERS=READERS, V=VHD_CHILD,
                                MTOOLS_SKIP_CHECK="1"))
        before = digests(folder)
        env = {f"VOLQUILL_DRIVE_{key}" if key.isalpha() else f"VOLQUILL_DISK_{key}": value
               for key, value in drives.items()}
        err_path = os.path.join(tempfile.mkdtemp(prefix="vq-hostile-"), "stderr")
        with open(err_path, "wb") as err:
            run = Run([argument], env=env, cwd=folder, stderr=err, prefix=prefix,
                      program=program and os.path.join(folder, program))
        if said is None or not said.startswith("!"):
            status = run.until_the_end()
        else:
            run.wait_for(b"Hitanykeytoreturntosystem", 0.5)
            run.press()
            status = run.finish()
        with open(err_path, "rb") as err:
            told = err.read().decode(errors="replace")
        shutil.rmtree(os.path.dirname(err_path), ignore_errors=True)
        want = (said or "").lstrip("!").format(folder=folder)
        lines = [line for line in told.splitlines() if want and want in line]
        if want and len(lines) != 1:
            raise AssertionError(f"standard error has no one line with {want!r}: {told!r}")
        if not want and told:
            raise AssertionError(f"standard error got {told!r}")
        if digests(folder) != before:
            raise AssertionError("a file's bytes changed")
        return run, status
    return case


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


LOOPING_CQM = ("Q1EUAAAAY29uZWMBAHgAAAD//////////////////wAAAP//////////////////AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAP8AAAAAAP//////"
               "AQECAP////////////////8AAAAAAAAAAAAAAAAAAAAAAAIAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=")
CONTROL_TAIL = "".join(chr(c) for c in range(1, 32)) + "\x7f"
ESCAPE_TAIL = "\x1b]0;OWNED\x07\x1b[2J\x1b[31mRED\x1b[?25h\x1bP+q\x1b\\\x9b1m"
INVALID_UTF8 = b"\xff\xfe\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc\xed\xa0\x80"

SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
# Every other signal whose default action ends a process; each restores
# the terminal and then ends the program as itself.
ENDING_SIGNALS = (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF,
                  signal.SIGXCPU, signal.SIGXFSZ, signal.SIGSYS, signal.SIGTRAP, signal.SIGPWR,
                  signal.SIGSTKFLT, signal.SIGIO, signal.SIGRTMIN, signal.SIGRTMAX)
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
    **{f"signal {int(n)} at page one": (signal_at(n, "page one"), -n) for n in ENDING_SIGNALS},
    "SIGTSTP as the session's own command": (stop_in_orphaned_group, 0),
    "SIGTSTP under job control": (stop_under_job_control, 0),
    "SIGTERM while the terminal reads nothing": (terminal_stops_reading(signal.SIGTERM), -signal.SIGTERM),
    "SIGINT, then SIGTERM, while the terminal reads nothing":
        (terminal_stops_reading(signal.SIGINT, signal.SIGTERM), -signal.SIGTERM),
    "standard input and output closed":
        (stdout_fault("closed", "closed", b"volquill: write error: Bad file descriptor\n"), 1),
    "standard output closed":
        (stdout_fault(None, "closed", b"volquill: write error: Bad file descriptor\n"), 1),
    "standard output a full disk":
        (stdout_fault(None, "/dev/full", b"volquill: write error: No space left on device\n"), 1),
    "memory short of the drive's listing": (listing_without_memory, 1),
    "resize storm at page one": (resize_storm, 0),
    # "!" before the line: the error stop, status 1; else the tale goes on.
    **{f"hostile: {name}": (hostile(*row[:3], **row[3] if len(row) > 3 else {}), 1 if (row[2] or "").startswith("!") else 0)
       for name, row in {
           "qcow2 over a FIFO": ("mkfifo fifo && qemu-img create -q -f qcow2 -u -b fifo -F raw o.qcow2 1440K",
                                 {"D": "o.qcow2"}, "!o.qcow2: its backing file {folder}/fifo: a FIFO, not a disk image"),
           "a FIFO's overlay on a letter not asked for": (
               "mkfifo fifo && qemu-img create -q -f qcow2 -u -b fifo -F raw o.qcow2 1440K",
               {"A": "floppy.img", "Z": "o.qcow2"}, None, {"argument": "A:"}),
           "qcow2 over a character device": ("qemu-img create -q -f qcow2 -u -b /dev/zero -F raw o.qcow2 1440K",
                                             {"D": "o.qcow2"},
                                             "!its backing file /dev/zero: a character device, not a disk image"),
           "VHD over a FIFO": (f"mkfifo fifo && {VHD} && python3 \"$V\" floppy.vhd o.vhd 'C:\\fifo'",
                               {"D": "o.vhd"}, "!o.vhd: its parent {folder}/fifo: a FIFO, not a disk image"),
           "VMDK extent a FIFO": (f"mkfifo fifo && {FLAT_VMDK}", {"D": "o.vmdk"},
                                  "!o.vmdk: its extent {folder}/fifo: a FIFO, not a disk image"),
           "1.1 GiB unpacked before the image": (GZIP_BOMB, {"D": "bomb.tar.gz"},
                                                 "!bomb.tar.gz: the archive holds more than 1 GiB before a disk image"),
           "qcow2 over a raw base": ("qemu-img create -q -f qcow2 -b floppy.img -F raw o.qcow2", {"D": "o.qcow2"},
                                     None),
           "VMDK delta disk": ("qemu-img convert -O vmdk floppy.img base.vmdk && "
                               "qemu-img create -q -f vmdk -b base.vmdk -F vmdk o.vmdk", {"D": "o.vmdk"}, None),
           "qcow2 in zstd": ("qemu-img convert -O qcow2 -c -o compression_type=zstd floppy.img o.qcow2",
                             {"D": "o.qcow2"}, "!qcow2 image uses zstd compression, which this program does not read"),
           "qcow2 with subclusters": ("qemu-img convert -O qcow2 -o extended_l2=on floppy.img o.qcow2",
                                      {"D": "o.qcow2"}, "!uses extended L2 entries (subclusters), which this program"),
           "qcow2 with an external data file": ("qemu-img convert -O qcow2 -o data_file=o.raw floppy.img o.qcow2",
                                                {"D": "o.qcow2"}, "!keeps its data in an external data file"),
           "VHDX cut short": ("qemu-img convert -O vhdx floppy.img o.vhdx && truncate -s 8192 o.vhdx",
                              {"D": "o.vhdx"}, "!o.vhdx: the VHDX image is damaged or incomplete"),
           "qcow2 chain with too few descriptors": (
               "qemu-img create -q -f qcow2 -b floppy.img -F raw mid.qcow2 && "
               "qemu-img create -q -f qcow2 -b mid.qcow2 -F qcow2 o.qcow2", {"D": "o.qcow2"},
               "!: Too many open files", {"prefix": ("prlimit", "--nofile=9", "--")}),
           "GPT with its primary damaged": (f"{GPT_DISK} && {SPOIL_PRIMARY_GPT}", {"0": "disk.img"},
                                            "the disk's primary GPT is damaged: its backup at the end of the disk was read",
                                            {"argument": "C:"}),
           "GPT with both copies damaged": (f"{GPT_DISK} && {SPOIL_PRIMARY_GPT} && {SPOIL_BACKUP_GPT}",
                                            {"0": "disk.img"}, "!disk.img: its partition table is damaged",
                                            {"argument": "C:"}),
           # 167 bytes that once kept libdsk busy for ten seconds.
           "CopyQM that keeps libdsk looping": (f"echo {LOOPING_CQM} | base64 -d > slow.cqm", {"A": "slow.cqm"},
                                                "!slow.cqm: the CopyQM image is damaged or incomplete",
                                                {"argument": "A:"}),
           "CD-ROM larger than its image": (
               "mkdir cd && echo x > cd/A.TXT && genisoimage -quiet -o cd.iso cd && "
               "printf '\\377\\377\\377\\377\\377\\377\\377\\377' | "
               "dd of=cd.iso bs=1 seek=32848 conv=notrunc status=none", {"D": "cd.iso"}, None),
           "reader module cut short": (f"{INSTALLED} && {VHDX} && truncate -s 16384 lib/volquill/readers/vhd.so",
                                       {"D": "floppy.vhdx"}, "!readers/vhd.so: not this program's",
                                       {"program": "bin/volquill"}),
           "reader module a FIFO": (f"{INSTALLED} && {VHDX} && rm lib/volquill/readers/vhd.so && "
                                    "mkfifo lib/volquill/readers/vhd.so", {"D": "floppy.vhdx"},
                                    "!readers/vhd.so: not this program's", {"program": "bin/volquill"}),
           "reader module of another reader": (
               f"{INSTALLED} && {VHDX} && cp lib/volquill/readers/archive.so lib/volquill/readers/vhd.so",
               {"D": "floppy.vhdx"}, "!readers/vhd.so: not this program's", {"program": "bin/volquill"}),
           "program copied away from its readers": (f'mkdir bin && cp "$PROGRAM" bin/ && {VHDX}', {"D": "floppy.vhdx"},
                                                    "!/lib/volquill/readers/vhd.so: not found beside the program",
                                                    {"program": "bin/volquill"}),
       }.items()},
}


class Faults(unittest.TestCase):
    def test_faults_and_bad_input(self):
        for tool in ("mkfs.fat", "mcopy", "setpriv", "qemu-img", "sfdisk", "genisoimage", "prlimit"):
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
        # A terminal that reads nothing may lose the drawing modes' restore.
        if b"\x1b[?25l" in run.raw and run.modes_after is not None and "reads nothing" not in name:
            self.assertGreater(run.raw.rfind(b"\x1b[?25h"), run.raw.rfind(b"\x1b[?25l"),
                               f"the cursor left hidden; the terminal got {run.raw[-300:]!r}")
            self.assertGreater(run.raw.rfind(b"\x1b[?7h"), run.raw.rfind(b"\x1b[?7l"),
                               "autowrap left off")
        if name.startswith(("stdout", "standard")):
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
