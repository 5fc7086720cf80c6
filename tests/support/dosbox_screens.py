# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The DOS tests' machinery: the fixtures (FAT images by mkfs.fat and mtools,
partitioned disks, a host folder), the cases, the runs of VQTEST.COM under
DOSBox and DOSBox-X and of the screens tool on the host, and the reading
and comparing of the screens and cursors each recorded.
"""

import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import time

SCREEN_BYTES = 80 * 25 * 2
DOSBOX_SECONDS = 120
TOOL_SECONDS = 60
# The DOS tests' folder, where the emulator's node runner lies.
HERE = pathlib.Path(__file__).resolve().parent.parent / "dosbox"
NODE_FOLDER = HERE / "node"
DOSBOX_X_RUNNER = NODE_FOLDER / "run_dosbox_x.js"

# The machine both emulators are: a VGA, 16 MB, a 386 at a fixed speed, no
# sound, no expanded or extended memory. DOSBox-X tells DOS 7.10.
MACHINE_CONFIG = """\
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
{dos}
[autoexec]
{{autoexec}}
"""
DOSBOX_CONFIG = MACHINE_CONFIG.format(dos="")
DOSBOX_X_CONFIG = MACHINE_CONFIG.format(dos="ver=7.1")

# Which emulator runs which case: DOSBox 0.74 stops at FAT16, and DOSBox-X
# has only the drives in its own memory.
CASES = {
    "floppy": ("dosbox", "dosbox-x"),
    "disk": ("dosbox", "dosbox-x"),
    "folder": ("dosbox",),
    "no_drive": ("dosbox", "dosbox-x"),
    "fat32": ("dosbox-x",),
    "disk32": ("dosbox-x",),
}

# The figures a folder's screens may disagree on: (screen number, row).
# Page one, row 7: the root-entry count; page two, rows 13, 14 and 16: the
# total, cluster and free bytes.
FOLDER_NUMBER_ROWS = {(1, 7), (2, 13), (2, 14), (2, 16)}

# Bit 5 of the cursor's start line: the BIOS does not show it.
HIDDEN_CURSOR = 0x2000


def fail(message):
    """A test's failure, as unittest reports it."""
    raise AssertionError(message)


class EmulatorFailure(Exception):
    """The emulator did not run the batch to its end: worth one more try."""


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        fail(f"{' '.join(map(str, command))} exited {result.returncode}:\n"
             f"{result.stdout}{result.stderr}")
    return result.stdout


def require_tools(emulator):
    tools = ["mkfs.fat", "mcopy", "mattrib", "mmd", "mdel"]
    tools += ["dosbox"] if emulator == "dosbox" else ["node"]
    for tool in tools:
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed (tools/test-packages.txt lists its package)")
    if emulator == "dosbox-x" and not (NODE_FOLDER / "node_modules" / "emulators").is_dir():
        fail(f"the npm package emulators is not installed in {NODE_FOLDER} "
             f"(npm ci --prefix {NODE_FOLDER} installs it; tools/run-tests runs that)")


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
    shutil.rmtree(source, ignore_errors=True)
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


def add_big_file(image, work, name, size):
    """A file of many clusters, so that the free space is not the total."""
    source = work / name
    source.write_bytes(bytes(range(256)) * (size // 256))
    mtools(image, "mcopy", str(source), f"::{name}")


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


# Hard disks: 16 heads of 63 sectors, the partition from the second track.
HEADS = 16
SECTORS = 63
PARTITION_START = SECTORS


def chs(lba):
    cylinder, rest = divmod(lba, HEADS * SECTORS)
    head, sector = divmod(rest, SECTORS)
    return bytes([head, (sector + 1) | (cylinder >> 2 & 0xC0), cylinder & 0xFF])


def master_boot_record(partition_type, sectors):
    """An MBR with one active partition of the type from the second track."""
    mbr = bytearray(512)
    end = PARTITION_START + sectors - 1
    mbr[0x1BE:0x1CE] = (bytes([0x80]) + chs(PARTITION_START) + bytes([partition_type]) + chs(end)
                        + PARTITION_START.to_bytes(4, "little") + sectors.to_bytes(4, "little"))
    mbr[510:512] = b"\x55\xaa"
    return bytes(mbr)


def geometry(cylinders):
    """imgmount's -size for a disk of these cylinders."""
    return f"512,{SECTORS},{HEADS},{cylinders}"


def partitioned_disk(image, cylinders, fat, partition_type, cluster_sectors):
    """An MBR disk image with one FAT partition from the second track."""
    total = cylinders * HEADS * SECTORS
    with open(image, "wb") as disk:
        disk.truncate(total * 512)
        disk.write(master_boot_record(partition_type, total - PARTITION_START))
    run(["mkfs.fat", "-F", fat, "-s", str(cluster_sectors), "-n", f"VQDISK{fat}",
         "--offset", str(PARTITION_START), "-h", str(PARTITION_START),
         "-g", f"{HEADS}/{SECTORS}", str(image), str((total - PARTITION_START) // 2)])
    return f"{image}@@{PARTITION_START * 512}", geometry(cylinders)


def disk_fixture(work):
    """A 20 MB hard disk image, MBR and FAT16, with counts of two digits."""
    image = work / "disk.img"
    volume, size = partitioned_disk(image, cylinders=40, fat="16", partition_type=0x06,
                                    cluster_sectors=4)
    fill_image(volume, work,
               plain=[f"FILE{n:02}.DAT" for n in range(1, 41)],
               hidden=[f"HIDE{n}.DAT" for n in range(1, 4)],
               system=["IO.SYS", "MSDOS.SYS"],
               read_only=[f"KEEP{n}.DOC" for n in range(1, 5)],
               folders=["SUB"] + [f"DIR{n:02}" for n in range(1, 12)],
               hidden_folders=["SECRET", "VAULT", "CELLAR"],
               system_folders=[])
    return image, size


def fat32_fixture(work):
    """A 40 MB FAT32 volume without a partition table, clusters of one
    sector: 80,628 of them, more than function 36h can tell. Its boot
    sector already says it lies behind one track, so that the same bytes
    are a partition of the disk that DOSBox-X mounts (wrapped_volume)."""
    volume = work / "fat32.img"
    run(["mkfs.fat", "-C", "-F", "32", "-s", "1", "-n", "VQFAT32", "-h", str(PARTITION_START),
         "-g", f"{HEADS}/{SECTORS}", str(volume), "40960"])
    fill_image(volume, work,
               plain=["AUTOEXEC.BAT", "CONFIG.SYS", "Notes for the king.txt"]
                     + [f"TALE{n}.TXT" for n in range(1, 9)],
               hidden=["HIDDEN.DAT", "HIDSYS.SYS"],
               system=["IO.SYS", "HIDSYS.SYS"],
               read_only=["COMMAND.COM"],
               folders=["SUB", "WINDOWS", "Program Files"],
               hidden_folders=["RECYCLED"],
               system_folders=[])
    add_big_file(volume, work, "BIG.DAT", 3 * 1024 * 1024)
    return volume


def wrapped_volume(volume, disk):
    """The volume as the one partition (type 0Ch, FAT32 by LBA) of a disk
    with an MBR, filled up to whole cylinders."""
    sectors = volume.stat().st_size // 512
    cylinders = -(-(PARTITION_START + sectors) // (HEADS * SECTORS))
    with open(disk, "wb") as out:
        out.write(master_boot_record(0x0C, sectors))
        out.truncate(PARTITION_START * 512)
        out.seek(PARTITION_START * 512)
        out.write(volume.read_bytes())
        out.truncate(cylinders * HEADS * SECTORS * 512)
    return geometry(cylinders)


def disk32_fixture(work):
    """A 65 MB hard disk image, MBR and FAT32 (type 0Ch) with clusters of
    two sectors, 66,000 and more of them."""
    image = work / "disk32.img"
    volume, size = partitioned_disk(image, cylinders=132, fat="32", partition_type=0x0C,
                                    cluster_sectors=2)
    fill_image(volume, work,
               plain=[f"PART{n:03}.DAT" for n in range(1, 121)],
               hidden=[f"SHADE{n}.DAT" for n in range(1, 12)],
               system=["IO.SYS", "MSDOS.SYS", "DRVSPACE.BIN"],
               read_only=[f"KEEP{n}.DOC" for n in range(1, 8)],
               folders=["SUB"] + [f"DIR{n:02}" for n in range(1, 25)],
               hidden_folders=["SECRET", "VAULT"],
               system_folders=["RECYCLED"])
    add_big_file(volume, work, "BIG.DAT", 5 * 1024 * 1024)
    return image, size


def folder_fixture(work):
    """A host folder: plain files and folders only, as DOSBox shows no
    attributes of a host file beyond the directory bit."""
    folder = work / "folder"
    write_files(folder, [f"PART{n}.TXT" for n in range(1, 8)])
    for name in ("SUB", "GAMES", "UTILS"):
        (folder / name).mkdir()
    return folder


# --- The cases ----------------------------------------------------------

def image_mount(letter, image, options):
    return dict(letter=letter, image=pathlib.Path(image), options=options)


def folder_mount(letter, folder):
    return dict(letter=letter, folder=pathlib.Path(folder))


def hard_disk_case(letter, mount, host_image, tail):
    """A hard disk's case: its SUB current before the run and after it."""
    drive = letter.upper()
    return dict(
        mounts=[mount], before=[f"{letter}:", "cd \\SUB", "c:"], tail=tail,
        after=["cd > C:\\CWD.TXT", f"{letter}:", "cd > C:\\CWDX.TXT"],
        settings={drive: host_image}, status=0,
        directories={"CWD.TXT": "C:\\", "CWDX.TXT": f"{drive}:\\SUB"})


def make_case(name, work, c_drive):
    """The DOS batch lines around the run (with the drives to mount), the
    host tool's working directory, drive settings and tail, and what must
    hold afterwards."""
    if name == "floppy":
        image = floppy_fixture(work)
        return dict(
            mounts=[image_mount("a", image, "-t floppy")],
            before=["a:", "cd \\SUB", "c:"], tail=" a:",
            after=["cd > C:\\CWD.TXT", "a:", "cd > C:\\CWDX.TXT"],
            working=c_drive, settings={"A": image}, status=0,
            directories={"CWD.TXT": "C:\\", "CWDX.TXT": "A:\\SUB"})
    if name == "disk":
        image, size = disk_fixture(work)
        return dict(hard_disk_case("d", image_mount("d", image, f"-t hdd -size {size}"),
                                   image, " d:\\sub"), working=c_drive)
    if name == "fat32":
        volume = fat32_fixture(work)
        disk = work / "fat32-disk.img"
        size = wrapped_volume(volume, disk)
        return dict(hard_disk_case("d", image_mount("d", disk, f"-t hdd -size {size}"),
                                   volume, " d:"), working=c_drive)
    if name == "disk32":
        image, size = disk32_fixture(work)
        return dict(hard_disk_case("e", image_mount("e", image, f"-t hdd -size {size}"),
                                   image, " E:\\"), working=c_drive)
    if name == "folder":
        folder = folder_fixture(work)
        return dict(
            mounts=[folder_mount("e", folder)],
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


def program(case):
    """The DOS program the case runs: VQTEST.COM unless it names another.
    A case's c_files ({name: source}) go on C: beside it."""
    return case.get("program", "VQTEST.COM")


def batch(case, mount_lines):
    """The autoexec: the mounts, the run between its before and after, or
    the case's own lines in their place."""
    if "lines" in case:
        return mount_lines + ["c:"] + case["lines"]
    return (mount_lines + ["c:"] + case["before"] + [f"C:\\{program(case)}{case['tail']}"]
            + case["after"])


# --- Running the emulators ----------------------------------------------

def run_dosbox(work, c_drive, vqtest, case):
    shutil.copy(vqtest, c_drive / program(case))
    for name, source in case.get("c_files", {}).items():
        shutil.copy(source, c_drive / name)
    mounts = [f'mount c "{c_drive}"']
    for mount in case["mounts"]:
        if "image" in mount:
            mounts.append(f'imgmount {mount["letter"]} "{mount["image"]}" {mount["options"]}')
        else:
            mounts.append(f'mount {mount["letter"]} "{mount["folder"]}"')
    config = work / "dosbox.conf"
    config.write_text(DOSBOX_CONFIG.format(autoexec="\n".join(batch(case, mounts) + ["exit"])))
    home = work / "home"
    home.mkdir(exist_ok=True)
    env = dict(os.environ, HOME=str(home), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    try:
        result = subprocess.run(["dosbox", "-conf", str(config)], env=env, cwd=work,
                                capture_output=True, text=True, timeout=DOSBOX_SECONDS)
    except subprocess.TimeoutExpired:
        raise EmulatorFailure(
            f"DOSBox did not end within {DOSBOX_SECONDS} s; "
            f"screens recorded: {sorted(p.name for p in c_drive.glob('SCREEN*.BIN'))}")
    if result.returncode != 0:
        raise EmulatorFailure(f"DOSBox exited {result.returncode}:\n{result.stdout}{result.stderr}")


def run_dosbox_x(work, c_drive, vqtest, case):
    """The images go into the emulator's memory under images/, its C: is
    its folder c/, copied back into c_drive when the batch has ended. A
    case's printer names the file on C: that LPT1 prints into."""
    files = [dict(path=f"c/{program(case)}", source=str(vqtest))]
    files += [dict(path=f"c/{name}", source=str(source))
              for name, source in case.get("c_files", {}).items()]
    mounts = ["mount c c"]
    for mount in case["mounts"]:
        if "image" not in mount:
            fail("DOSBox-X has no host folders to mount")
        inside = f"images/{mount['image'].name}"
        files.append(dict(path=inside, source=str(mount["image"])))
        mounts.append(f"imgmount {mount['letter']} {inside} {mount['options']}")
    lines = batch(case, mounts) + ["echo end > C:\\END.TXT"]
    config = DOSBOX_X_CONFIG.format(autoexec="\n".join(lines))
    if "printer" in case:
        # LPT1 prints into that file on C:, for what a case sends there.
        config = config.replace("[autoexec]", f"[parallel]\nparallel1=file file:c/{case['printer']}\n"
                                "[autoexec]", 1)
    job = work / "dosbox-x.json"
    job.write_text(json.dumps(dict(
        config=config, files=files,
        collect="c", output=str(c_drive), marker="c/END.TXT", seconds=DOSBOX_SECONDS)))
    try:
        result = subprocess.run(["node", str(DOSBOX_X_RUNNER), str(job)], cwd=work,
                                capture_output=True, text=True, timeout=DOSBOX_SECONDS + 30)
    except subprocess.TimeoutExpired:
        raise EmulatorFailure(f"DOSBox-X under node did not end within {DOSBOX_SECONDS + 30} s")
    if result.returncode != 0:
        raise EmulatorFailure(f"DOSBox-X under node exited {result.returncode}:\n"
                              f"{result.stdout}{result.stderr}")


EMULATORS = {"dosbox": ("DOSBox 0.74", run_dosbox), "dosbox-x": ("DOSBox-X", run_dosbox_x)}


def run_emulator(emulator, work, c_drive, vqtest, case):
    """One run of the case's program, and one more should the emulator fail
    at it."""
    title, runner = EMULATORS[emulator]
    try:
        runner(work, c_drive, vqtest, case)
        return
    except EmulatorFailure as failure:
        print(f"{title} failed, trying once more: {failure}")
    for left in c_drive.iterdir():
        if left.is_dir():
            shutil.rmtree(left)
        else:
            left.unlink()
    try:
        runner(work, c_drive, vqtest, case)
    except EmulatorFailure as failure:
        fail(f"{title} failed again: {failure}")
    print(f"{title} ran the case on its second try")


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


def cursor_lines(path):
    """CURSOR.TXT as (when, row, column, shape) with the shape as written."""
    if not path.exists():
        return None
    return [tuple(line.split()) for line in path.read_text(errors="replace").splitlines()
            if line.strip()]


def compare_cursors(c_drive, host_output):
    """DOS notes the BIOS's shape word, the host whether the cursor shows:
    a DOS shape is "hidden" with bit 5 of its start line, "visible" when it
    is the shape of the start, which the program must put back."""
    dos, host = cursor_lines(c_drive / "CURSOR.TXT"), cursor_lines(host_output / "CURSOR.TXT")
    if dos is None or host is None:
        return [f"no CURSOR.TXT from {'VQTEST.COM' if dos is None else 'the host tool'}"]
    if not dos or dos[0][0] != "start" or len(dos[0]) != 4:
        return [f"VQTEST.COM's CURSOR.TXT does not begin with the cursor of the start: {dos[:1]}"]
    start_shape = dos[0][3]
    seen = []
    for when, row, column, shape in dos[1:]:
        if int(shape, 16) & HIDDEN_CURSOR:
            shown = "hidden"
        elif shape == start_shape:
            shown = "visible"
        else:
            shown = f"shape {shape}, not the start's {start_shape}"
        seen.append((when, row, column, shown))
    if seen != host:
        return [f"the cursor (when, row, column, shape): DOS {seen}, host {host}"]
    return []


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
