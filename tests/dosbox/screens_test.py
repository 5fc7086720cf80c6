#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""VQTEST.COM under DOSBox against the terminal build's in-process run.

For one case (--case NAME) a fixture is made (a FAT image with mkfs.fat and
mtools, or a host folder), DOSBox runs VQTEST.COM on it headless, and the
host tool runs the same program in-process with the host DOS kernel on the
same image or folder. Every screen that VQTEST.COM recorded at a key wait and
at the end must equal the host tool's, cell for cell, attributes included;
so must the exit status. A DOS batch step after the run writes the current
directories with CD, which must be those of before the run.

What DOSBox cannot show is left to the terminal build's own tests: DOSBox
raises no critical error (INT 24h), so no case has a drive that fails; it
mishandles paths through hidden directories on images, so no case changes
into one; and its FAT images stop at FAT16.

A mounted host folder is where the two homes cannot agree on everything:
DOSBox makes up the free space of a folder, and it lists "." and ".." in the
folder's root, which the program counts among the root's entries. On that
drive the numbers of those fields are compared for being numbers in the
same place and colour; every other cell must be equal.

usage: screens_test.py --vqtest VQTEST.COM --tool dosbox_screens_tool --case NAME
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SCREEN_BYTES = 80 * 25 * 2
DOSBOX_SECONDS = 120
TOOL_SECONDS = 60

DOSBOX_CONFIG = """\
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
[cpu]
core=normal
cputype=386
cycles=fixed 20000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
[dos]
xms=false
ems=false
umb=false
[autoexec]
{autoexec}
"""

# The figures a folder's screens may disagree on: (screen number, row).
# Page one, row 7: the root-entry count; page two, rows 13, 14 and 16: the
# total, cluster and free bytes.
FOLDER_NUMBER_ROWS = {(1, 7), (2, 13), (2, 14), (2, 16)}


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        fail(f"{' '.join(map(str, command))} exited {result.returncode}:\n"
             f"{result.stdout}{result.stderr}")
    return result.stdout


def require_tools():
    for tool in ("dosbox", "mkfs.fat", "mcopy", "mattrib", "mmd", "mdel"):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed (tools/test-packages.txt lists its package)")


# --- Fixtures -----------------------------------------------------------

def write_files(folder, names, text="volquill\r\n"):
    folder.mkdir(parents=True, exist_ok=True)
    for name in names:
        (folder / name).write_text(text)


def mtools(image, *arguments):
    run(list(arguments[:1]) + ["-i", str(image)] + list(arguments[1:]),
        env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))


def fill_image(image, work, plain, hidden, system, read_only, folders,
               hidden_folders, system_folders):
    """Files and folders in the image's root, with their attributes."""
    source = work / "files"
    write_files(source, plain + hidden + system + read_only)
    mtools(image, "mcopy", *[str(source / name) for name in sorted(os.listdir(source))], "::")
    for name in hidden:
        mtools(image, "mattrib", "+h", f"::{name}")
    for name in system:
        mtools(image, "mattrib", "+s", f"::{name}")
    for name in read_only:
        mtools(image, "mattrib", "+r", f"::{name}")
    mtools(image, "mmd", *[f"::{name}" for name in folders + hidden_folders + system_folders])
    for name in hidden_folders:
        mtools(image, "mattrib", "+h", f"::{name}")
    for name in system_folders:
        mtools(image, "mattrib", "+s", f"::{name}")


def floppy_fixture(work):
    """A 1.44 MB FAT12 floppy: every kind of root entry, a few of each, a
    long name (its VFAT entries are not entries of their own), a deleted
    file and the volume label, which no census counts."""
    image = work / "floppy.img"
    run(["mkfs.fat", "-C", "-F", "12", "-n", "VQFLOPPY", str(image), "1440"])
    fill_image(image, work,
               plain=["README.TXT", "GONE.TXT", "Long file name.txt"],
               hidden=["HIDDEN.TXT", "HIDSYS.SYS"],
               system=["SYSTEM.SYS", "HIDSYS.SYS"],
               read_only=["READONLY.TXT", "HIDRO.TXT"],
               folders=["SUB", "DOCS"],
               hidden_folders=["HIDDIR"],
               system_folders=["SYSDIR"])
    mtools(image, "mattrib", "+h", "::HIDRO.TXT")
    mtools(image, "mdel", "::GONE.TXT")
    return image


def partitioned_disk(image, cylinders, heads=16, sectors=63):
    """An MBR disk image with one FAT16 partition from the second track."""
    total = cylinders * heads * sectors
    start = sectors

    def chs(lba):
        cylinder, rest = divmod(lba, heads * sectors)
        head, sector = divmod(rest, sectors)
        return bytes([head, (sector + 1) | (cylinder >> 2 & 0xC0), cylinder & 0xFF])

    mbr = bytearray(512)
    mbr[0x1BE:0x1CE] = (bytes([0x80]) + chs(start) + bytes([0x06]) + chs(total - 1)
                        + (start).to_bytes(4, "little") + (total - start).to_bytes(4, "little"))
    mbr[510:512] = b"\x55\xaa"
    with open(image, "wb") as disk:
        disk.truncate(total * 512)
        disk.write(mbr)
    run(["mkfs.fat", "-F", "16", "-n", "VQDISK", "--offset", str(start), "-h", str(start),
         "-g", f"{heads}/{sectors}", str(image), str((total - start) // 2)])
    return f"{image}@@{start * 512}", f"512,{sectors},{heads},{cylinders}"


def disk_fixture(work):
    """A 20 MB hard disk image, MBR and FAT16, with counts of two digits."""
    image = work / "disk.img"
    volume, geometry = partitioned_disk(image, cylinders=40)
    fill_image(volume, work,
               plain=[f"FILE{n:02}.DAT" for n in range(1, 41)],
               hidden=[f"HIDE{n}.DAT" for n in range(1, 4)],
               system=["IO.SYS", "MSDOS.SYS"],
               read_only=[f"KEEP{n}.DOC" for n in range(1, 5)],
               folders=["SUB"] + [f"DIR{n:02}" for n in range(1, 12)],
               hidden_folders=["SECRET", "VAULT", "CELLAR"],
               system_folders=[])
    return image, geometry


def folder_fixture(work):
    """A host folder: plain files and folders only, as DOSBox shows no
    attributes of a host file beyond the directory bit."""
    folder = work / "folder"
    write_files(folder, [f"PART{n}.TXT" for n in range(1, 8)])
    for name in ("SUB", "GAMES", "UTILS"):
        (folder / name).mkdir()
    return folder


# --- The cases ----------------------------------------------------------

def make_case(name, work, c_drive):
    """The DOSBox script lines around the run, the host tool's working
    directory, drive settings and tail, and what must hold afterwards."""
    if name == "floppy":
        image = floppy_fixture(work)
        return dict(
            mounts=[f'imgmount a "{image}" -t floppy'],
            before=["a:", "cd \\SUB", "c:"], tail=" a:",
            after=["cd > C:\\CWD.TXT", "a:", "cd > C:\\CWDX.TXT"],
            working=c_drive, settings={"A": image}, status=0,
            directories={"CWD.TXT": "C:\\", "CWDX.TXT": "A:\\SUB"})
    if name == "disk":
        image, geometry = disk_fixture(work)
        return dict(
            mounts=[f'imgmount d "{image}" -t hdd -size {geometry}'],
            before=["d:", "cd \\SUB", "c:"], tail=" d:\\sub",
            after=["cd > C:\\CWD.TXT", "d:", "cd > C:\\CWDX.TXT"],
            working=c_drive, settings={"D": image}, status=0,
            directories={"CWD.TXT": "C:\\", "CWDX.TXT": "D:\\SUB"})
    if name == "folder":
        folder = folder_fixture(work)
        return dict(
            mounts=[f'mount e "{folder}"'],
            before=["e:", "cd \\SUB"], tail="",
            after=["cd > C:\\CWD.TXT"],
            working=folder / "SUB", settings={"E": folder}, status=0,
            directories={"CWD.TXT": "E:\\SUB"}, number_rows=FOLDER_NUMBER_ROWS)
    if name == "no_drive":
        # The error screen; the program ends as the terminal build does.
        return dict(
            mounts=[], before=[], tail=" Q:",
            after=["cd > C:\\CWD.TXT"],
            working=c_drive, settings={}, status=None,
            directories={"CWD.TXT": "C:\\"})
    fail(f"no case {name}")


def run_dosbox(work, c_drive, vqtest, case):
    shutil.copy(vqtest, c_drive / "VQTEST.COM")
    lines = [f'mount c "{c_drive}"'] + case["mounts"] + ["c:"] + case["before"]
    lines += [f"C:\\VQTEST.COM{case['tail']}"] + case["after"] + ["exit"]
    config = work / "dosbox.conf"
    config.write_text(DOSBOX_CONFIG.format(autoexec="\n".join(lines)))
    home = work / "home"
    home.mkdir()
    env = dict(os.environ, HOME=str(home), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    try:
        result = subprocess.run(["dosbox", "-conf", str(config)], env=env, cwd=work,
                                capture_output=True, text=True, timeout=DOSBOX_SECONDS)
    except subprocess.TimeoutExpired:
        fail(f"DOSBox did not end within {DOSBOX_SECONDS} s; "
             f"screens recorded: {sorted(p.name for p in c_drive.glob('SCREEN*.BIN'))}")
    if result.returncode != 0:
        fail(f"DOSBox exited {result.returncode}:\n{result.stdout}{result.stderr}")


def run_host(work, c_drive, tool, case):
    output = work / "host"
    output.mkdir()
    settings = [f"C={c_drive}"] + [f"{letter}={path}" for letter, path in case["settings"].items()]
    try:
        result = subprocess.run([tool, str(output), str(case["working"]), case["tail"]] + settings,
                                capture_output=True, text=True, timeout=TOOL_SECONDS)
    except subprocess.TimeoutExpired:
        fail(f"the host tool did not end within {TOOL_SECONDS} s")
    if result.returncode != 0:
        fail(f"the host tool exited {result.returncode}:\n{result.stdout}{result.stderr}")
    return output


# --- Comparing ----------------------------------------------------------

def screens(folder):
    found = {}
    for path in folder.glob("SCREEN*.BIN"):
        found[int(path.stem[len("SCREEN"):])] = path.read_bytes()
    numbers = sorted(found)
    if numbers != list(range(1, len(numbers) + 1)):
        fail(f"{folder}: screens {numbers} are not numbered 1 to {len(numbers)}")
    for number in numbers:
        if len(found[number]) != SCREEN_BYTES:
            fail(f"{folder}: SCREEN{number}.BIN has {len(found[number])} bytes")
    return [found[n] for n in numbers]


def cells(screen, row):
    start = (row - 1) * 160
    return [(screen[i], screen[i + 1]) for i in range(start, start + 160, 2)]


def glyphs(row_cells):
    return "".join(chr(c) if 32 <= c < 127 else "." for c, _ in row_cells)


def without_numbers(row_cells):
    """The row with each number (digits and the commas that group them, and
    the blanks before it) as one mark in the colour of its first digit, and
    each run of blanks of one colour as one blank: a shorter number leaves
    more of what stood behind it."""
    text = "".join(chr(c) for c, _ in row_cells)
    marked = []
    position = 0
    for match in re.finditer(r" *[0-9][0-9,]*", text):
        marked += row_cells[position:match.start()]
        first_digit = match.start() + len(match.group()) - len(match.group().lstrip(" "))
        marked.append(("#", row_cells[first_digit][1]))
        position = match.end()
    marked += row_cells[position:]
    collapsed = []
    for cell in marked:
        if cell[0] == 32 and collapsed and collapsed[-1] == cell:
            continue
        collapsed.append(cell)
    return collapsed


def numbers_in(row_cells):
    return [int(n.replace(",", "")) for n in re.findall(r"[0-9][0-9,]*", glyphs(row_cells))]


def compare_screens(dos_screens, host_screens, number_rows):
    problems = []
    if len(dos_screens) != len(host_screens):
        problems.append(f"DOS recorded {len(dos_screens)} screens, the host {len(host_screens)}")
    for number, (dos, host) in enumerate(zip(dos_screens, host_screens), start=1):
        for row in range(1, 26):
            dos_row, host_row = cells(dos, row), cells(host, row)
            if (number, row) in number_rows:
                same = without_numbers(dos_row) == without_numbers(host_row)
            else:
                same = dos_row == host_row
            if same:
                continue
            columns = [c + 1 for c in range(80) if dos_row[c] != host_row[c]]
            problems.append(
                f"screen {number}, row {row}, columns {columns[:8]}{'...' if len(columns) > 8 else ''}:\n"
                f"  DOS : {glyphs(dos_row)!r}\n        {bytes(a for _, a in dos_row).hex()}\n"
                f"  host: {glyphs(host_row)!r}\n        {bytes(a for _, a in host_row).hex()}")
    return problems


def folder_entry_counts(dos_screens, host_screens):
    """DOSBox lists "." and ".." in a folder's root: page one's root-entry
    count is the host's plus two, once the page tells it."""
    if len(dos_screens) < 2 or len(host_screens) < 2:
        return []
    dos_row, host_row = cells(dos_screens[0], 7), cells(host_screens[0], 7)
    if "numbered" not in glyphs(host_row):
        return []
    dos_numbers, host_numbers = numbers_in(dos_row), numbers_in(host_row)
    if len(dos_numbers) != 1 or len(host_numbers) != 1 or dos_numbers[0] != host_numbers[0] + 2:
        return [f"page one's root entries: DOS {dos_numbers}, host {host_numbers} "
                f"(DOS should count the host's entries and . and ..)"]
    return []


def stack_depth(c_drive):
    """VQTEST.COM's STACK.TXT: "used=N reserve=N free=N"."""
    path = c_drive / "STACK.TXT"
    if not path.exists():
        return None
    return {key: int(value) for key, value in
            (field.split("=") for field in path.read_text().split())}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vqtest", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--case", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    arguments = parser.parse_args()
    require_tools()

    work = pathlib.Path(tempfile.mkdtemp(prefix=f"vq-dosbox-{arguments.case}-"))
    passed = False
    try:
        c_drive = work / "c"
        c_drive.mkdir()
        case = make_case(arguments.case, work, c_drive)
        host_output = run_host(work, c_drive, arguments.tool, case)
        run_dosbox(work, c_drive, arguments.vqtest, case)

        dos_screens, host_screens = screens(c_drive), screens(host_output)
        problems = compare_screens(dos_screens, host_screens, case.get("number_rows", set()))
        if case.get("number_rows"):
            problems += folder_entry_counts(dos_screens, host_screens)
        if not dos_screens:
            problems.append("VQTEST.COM recorded no screen")

        statuses = {}
        for source, folder in (("DOS", c_drive), ("host", host_output)):
            status_file = folder / "STATUS.TXT"
            statuses[source] = status_file.read_text().strip() if status_file.exists() else "none"
        want_status = statuses["host"] if case["status"] is None else str(case["status"])
        for source, status in statuses.items():
            if status != want_status:
                problems.append(f"{source} exit status {status}, want {want_status}")
        for name, want in case["directories"].items():
            path = c_drive / name
            got = path.read_text(errors="replace").strip() if path.exists() else "nothing"
            if got != want:
                problems.append(f"after the run {name} holds {got!r}, want {want!r}")

        stack = stack_depth(c_drive)
        if stack is None:
            problems.append("VQTEST.COM wrote no STACK.TXT")
        elif stack["used"] > stack["reserve"]:
            problems.append(f"the stack went {stack['used']} bytes deep, beyond the "
                            f"{stack['reserve']} bytes the link keeps for it")

        if problems:
            print("\n".join(problems))
            fail(f"{arguments.case}: {len(problems)} differences (work folder {work})")
        print(f"{arguments.case}: {len(dos_screens)} screens equal, "
              f"exit status {want_status}, directories as they were, "
              f"stack {stack['used']} of {stack['reserve']} bytes")
        passed = True
    finally:
        # A failed case keeps its work folder for a look.
        if passed and not arguments.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
