#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""VOLQUILL.COM from DOS's own command line, in DOSBox 0.74 (DOS 5.0) or
DOSBox-X (DOS 7.10): one batch of steps, each leaving its output and its
errorlevel in files on C: for this script to read.

- "VOLQUILL /?" and the other help words print the help on standard
  output (redirected into a file), errorlevel 0; "--version" and "-V" the
  version.
- "/X" and "-X" leave standard output empty, errorlevel 2; VQTEST.COM,
  which records the screen at its end, shows that the message reached the
  screen through standard error.
- From C:, with A:\\DIR3 current on A:, "VOLQUILL A: < EMPTY.TXT" ends at
  the first page's key wait with errorlevel 0 and leaves C: current and
  A:\\DIR3 as A:'s directory, as a normal end does.

In DOSBox-X the help and version steps send standard output to LPT1,
which the emulator prints into a file on C:, a line STEP_END after each
step: a program that ends with a disk file it wrote as its redirected
standard output stops that emulator now and then (a call through a null
function in DOS_CloseFile as DOS_Terminate closes the program's files),
while one writing to a device never does. Its output is still redirected
(a device, not the console), and DOSBox 0.74 redirects into disk files.

A run of the emulator that fails is tried once more, as in screens_test.py.

usage: command_line_test.py [--emulator dosbox|dosbox-x] VOLQUILL.COM
       (VQTEST.COM is taken from the same folder)
"""

import argparse
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from dosbox_screens import (EMULATORS, SCREEN_BYTES, fail, glyphs, cells, mtools,  # noqa: E402
                          require_tools, run, run_emulator)

HELP_WORDS = ["/?", "-?", "-h", "--help"]
VERSION_WORDS = ["--version", "-V"]
UNKNOWN_WORDS = ["/X", "-X"]

# DOSBox-X: where the steps' standard output goes, the file on C: it is
# printed into, and the line after each step's output there.
PRINTER_DEVICE = "LPT1"
PRINTER_FILE = "PRINTER.TXT"
STEP_END = "VQSTEPEND"


def errorlevel_lines(name):
    """Batch lines that write the errorlevel of the step before into NAME:
    each line true for one errorlevel alone, so that whatever ECHO does to
    the errorlevel the file names the program's. They append: DOSBox's
    shell opens the file of a redirection even when the IF is false."""
    path = f"C:\\{name}"
    return [f"if not errorlevel 1 echo 0 >> {path}",
            f"if errorlevel 1 if not errorlevel 2 echo 1 >> {path}",
            f"if errorlevel 2 if not errorlevel 3 echo 2 >> {path}",
            f"if errorlevel 3 echo 3+ >> {path}"]


def floppy(work):
    image = work / "floppy.img"
    run(["mkfs.fat", "-C", "-F", "12", "-n", "VQLINE", str(image), "1440"])
    mtools(image, "mmd", "::DIR3")
    return image


def steps(to_printer):
    """The batch lines between the mounts and the end, and per step the
    files it leaves: (output file, errorlevel file, what it ran). With
    TO_PRINTER the outputs go to the printer, each followed by STEP_END,
    and printed_outputs() makes the output files of them."""
    lines, written = [], []
    for number, word in enumerate(HELP_WORDS + VERSION_WORDS + UNKNOWN_WORDS, start=1):
        target = PRINTER_DEVICE if to_printer else f"C:\\OUT{number}.TXT"
        lines += [f"C:\\VOLQUILL.COM {word} > {target}"] + errorlevel_lines(f"EL{number}.TXT")
        if to_printer:
            lines += [f"echo {STEP_END}> {PRINTER_DEVICE}"]
        written.append((f"OUT{number}.TXT", f"EL{number}.TXT", word))
    lines += ["C:\\VQTEST.COM /X > C:\\VQOUT.TXT"]
    lines += ["a:", "cd \\DIR3", "c:", "C:\\VOLQUILL.COM A: < C:\\EMPTY.TXT"]
    lines += errorlevel_lines("ENDEL.TXT")
    lines += ["cd > C:\\CWD.TXT", "a:", "cd > C:\\CWDX.TXT", "c:"]
    return lines, written


def printed_outputs(c_drive, written):
    """The printer's file cut at each STEP_END into the steps' output
    files; none of them when the cuts do not match the steps."""
    printed = c_drive / PRINTER_FILE
    if not printed.exists():
        return
    parts = printed.read_bytes().split(f"{STEP_END}\r\n".encode())
    if len(parts) != len(written) + 1 or parts[-1] != b"":
        print(f"{PRINTER_FILE} holds {len(parts) - 1} outputs, want {len(written)}: "
              f"{printed.read_bytes()!r}")
        return
    for (output, _, _), part in zip(written, parts):
        (c_drive / output).write_bytes(part)


def text_of(c_drive, name):
    path = c_drive / name
    return path.read_bytes().decode("cp437") if path.exists() else None


def check_answers(c_drive, written):
    problems = []
    for output, level, word in written:
        text, errorlevel = text_of(c_drive, output), text_of(c_drive, level)
        errorlevel = errorlevel.strip() if errorlevel is not None else "none"
        if word in UNKNOWN_WORDS:
            want_level = "2"
            if text != "":
                problems.append(f"VOLQUILL {word}: standard output holds {text!r}, want nothing")
        elif word in HELP_WORDS:
            want_level = "0"
            if text is None or not text.startswith("Usage: VOLQUILL [drive:]\r\n") \
                    or "/?, -?, -h, --help" not in text or not text.endswith("\r\n"):
                problems.append(f"VOLQUILL {word}: standard output holds {text!r}, want the help")
        else:
            want_level = "0"
            if text is None or not text.startswith("VOLQUILL 1.") or "MIT" not in text:
                problems.append(f"VOLQUILL {word}: standard output holds {text!r}, want the version")
        if errorlevel != want_level:
            problems.append(f"VOLQUILL {word}: errorlevel {errorlevel}, want {want_level}")
    return problems


def check_unknown_on_screen(c_drive):
    """VQTEST.COM /X: nothing on standard output, the message and the hint
    on the screen it recorded at its end, status 2."""
    problems = []
    if text_of(c_drive, "VQOUT.TXT") != "":
        problems.append(f"VQTEST /X: standard output holds {text_of(c_drive, 'VQOUT.TXT')!r}")
    status = text_of(c_drive, "STATUS.TXT")
    if status is None or status.strip() != "2":
        problems.append(f"VQTEST /X: STATUS.TXT holds {status!r}, want 2")
    screen = c_drive / "SCREEN1.BIN"
    if not screen.exists() or screen.stat().st_size != SCREEN_BYTES:
        return problems + ["VQTEST /X recorded no screen"]
    rows = [glyphs(cells(screen.read_bytes(), row)).rstrip() for row in range(1, 26)]
    for want in ("VOLQUILL: unrecognized option '/X'", "Try 'VOLQUILL /?' for more information."):
        if want not in rows:
            problems.append(f"VQTEST /X: no row {want!r} on the screen: {rows}")
    return problems


def check_input_end(c_drive):
    problems = []
    for name, want in (("ENDEL.TXT", "0"), ("CWD.TXT", "C:\\"), ("CWDX.TXT", "A:\\DIR3")):
        got = text_of(c_drive, name)
        got = got.strip() if got is not None else "nothing"
        if got != want:
            problems.append(f"VOLQUILL A: < EMPTY.TXT: {name} holds {got!r}, want {want!r}")
    return problems


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", choices=sorted(EMULATORS), default="dosbox")
    parser.add_argument("volquill")
    return parser.parse_args(sys.argv[1:])


def run_case(arguments):
    require_tools(arguments.emulator)
    volquill = pathlib.Path(arguments.volquill).resolve()
    vqtest = volquill.parent / "VQTEST.COM"
    if not vqtest.exists():
        fail(f"no {vqtest} next to {volquill}")
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"vq-{arguments.emulator}-command-line-"))
    passed = False
    try:
        c_drive = work / "c"
        c_drive.mkdir()
        empty = work / "EMPTY.TXT"
        empty.write_bytes(b"")
        to_printer = arguments.emulator == "dosbox-x"
        lines, written = steps(to_printer)
        case = dict(mounts=[dict(letter="a", image=floppy(work), options="-t floppy")],
                    lines=lines, program="VOLQUILL.COM",
                    c_files={"EMPTY.TXT": empty, "VQTEST.COM": vqtest})
        if to_printer:
            case["printer"] = PRINTER_FILE
        run_emulator(arguments.emulator, work, c_drive, volquill, case)
        if to_printer:
            printed_outputs(c_drive, written)
        problems = check_answers(c_drive, written) + check_unknown_on_screen(c_drive)
        problems += check_input_end(c_drive)
        title = EMULATORS[arguments.emulator][0]
        if problems:
            print("\n".join(problems))
            fail(f"the command line in {title}: {len(problems)} faults (work folder {work})")
        print(f"the command line in {title}: help and version with errorlevel 0, "
              f"{' and '.join(UNKNOWN_WORDS)} refused with errorlevel 2 on standard error, "
              f"the end of redirected input restores the drive and directory")
        passed = True
    finally:
        if passed:
            shutil.rmtree(work, ignore_errors=True)


class CommandLineTest(unittest.TestCase):
    def test_the_command_line_as_dos_reads_it(self):
        run_case(ARGUMENTS)


if __name__ == "__main__":
    ARGUMENTS = parse_arguments()
    unittest.main(argv=sys.argv[:1])
