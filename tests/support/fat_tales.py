# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""A floppy image made by mkfs.fat and mtools (make_floppy), and the tale
the program must tell of an image as mtools reports its entries, counts
and figures (tale_of_image): for the tale's and the containers' runs.
"""

import os
import subprocess

from tmux_screen import Tale, figure_text

MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1")


def tool(*arguments):
    return subprocess.run(arguments, check=True, capture_output=True, text=True, env=MTOOLS).stdout


def make_floppy(folder):
    image = os.path.join(folder, "floppy.img")
    tool("mkfs.fat", "-C", "-F", "12", image, "1440")
    tool("mlabel", "-i", image, "::STORIES")
    files = [("COMMAND.COM", 54645, ""), ("IO.SYS", 40774, "+h +s +r"), ("MSDOS.SYS", 38138, "+h +s"),
             ("README.TXT", 1500, "+r"), ("SECRET.DAT", 900, "+h"), ("Tales of old.txt", 4000, "")]
    for name, size, flags in files:
        source = os.path.join(folder, "source")
        with open(source, "wb") as f:
            f.write(b"k" * size)
        tool("mcopy", "-i", image, source, "::" + name)
        if flags:
            tool("mattrib", "-i", image, *flags.split(), "::" + name)
    for name, flags in (("DOS", ""), ("GAMES", "+r"), ("ATTIC", "+h")):
        tool("mmd", "-i", image, "::" + name)
        if flags:
            tool("mattrib", "-i", image, flags, "::" + name)
    return image


def tale_of_image(image):
    """The counts and figures as mtools reports them, by the census's rules:
    nothing counts without one plain file in the root."""
    entries = {}
    for line in tool("mdir", "-a", "-b", "-i", image, "::").splitlines():
        if line.startswith("::/"):
            name = line[3:]
            entries[name.rstrip("/")] = dict(directory=name.endswith("/"), flags="")
    for line in tool("mattrib", "-i", image, "::*").splitlines():
        at = line.find("::/")
        if at >= 0 and line[at + 3:] in entries:
            entries[line[at + 3:]]["flags"] = line[:at]
    tale = Tale("A:")
    counts = tale.counts
    plain = any(not e["directory"] and not set("HS") & set(e["flags"]) for e in entries.values())
    for entry in entries.values() if plain else []:
        counts["root"] += 1
        if entry["directory"]:
            counts["subdirectories"] += 1
            counts["hidden-subdirectories"] += "H" in entry["flags"]
        else:
            counts["read-only"] += "R" in entry["flags"]
            counts["hidden"] += "H" in entry["flags"]
            counts["system"] += "S" in entry["flags"]

    info = {}
    for line in tool("minfo", "-i", image, "::").splitlines():
        for separator in (": ", "="):
            if separator in line:
                label, value = line.split(separator, 1)
                info.setdefault(label, value.split()[0] if value.split() else "")
                break
    sector = int(info["sector size"])
    per_cluster = int(info["cluster size"])
    sectors = int(info["small size"]) or int(info["big size"])
    root_sectors = (int(info["max available root directory slots"]) * 32 + sector - 1) // sector
    data = sectors - int(info["reserved (boot) sectors"]) - int(info["fats"]) * int(info["sectors per fat"]) - root_sectors
    free_line = next(l for l in tool("mdir", "-a", "-i", image, "::").splitlines() if "bytes free" in l)
    free = int("".join(c for c in free_line.split("bytes free")[0] if c.isdigit()))
    tale.cluster = figure_text("cluster", sector * per_cluster)
    tale.total = figure_text("total", data // per_cluster * sector * per_cluster)
    tale.free = figure_text("free", free)
    return tale
