# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The images the page's tests read, made by mkfs.fat, mtools, sfdisk,
qemu-img, zip, gzip, genisoimage and libdsk's dsktrans: a FAT12 floppy, a
FAT32 volume, an MBR disk with one FAT16 partition and that disk as a
fixed VHD, the page's own demo floppy, a floppy whose boot sector is
damaged; the floppy zipped after a text file (which the page must pass
over), gzipped and as an ImageDisk file; a CD-ROM with a hidden file; the
floppy as a qcow2, which the page only names; and a host folder for the
picker."""
import base64
import gzip
import os
import re
import subprocess

MKFS_FAT = "/usr/sbin/mkfs.fat"
SFDISK = "/usr/sbin/sfdisk"
ENVIRONMENT = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1")

# (name on the image, bytes, hidden)
SUBJECTS = [("LETTER.TXT", 1234, False), ("GAME.EXE", 56789, False),
            ("HIDDEN.SYS", 300, True), ("NOTES.DOC", 9000, False)]
VILLAGES = ["DOCS", "GAMES"]


def run(*command):
    subprocess.run(command, check=True, env=ENVIRONMENT, stdout=subprocess.DEVNULL)


def fill(image, work, offset=""):
    """Subjects (one hidden) and villages with a file each."""
    target = image + offset
    for name, size, hidden in SUBJECTS:
        source = os.path.join(work, name)
        with open(source, "wb") as out:
            out.write(bytes(i % 251 for i in range(size)))
        run("mcopy", "-i", target, source, "::" + name)
        if hidden:
            run("mattrib", "-i", target, "+h", "::" + name)
    for village in VILLAGES:
        run("mmd", "-i", target, "::" + village)
        run("mcopy", "-i", target, os.path.join(work, SUBJECTS[0][0]), "::" + village + "/INSIDE.TXT")


def floppy(work):
    image = os.path.join(work, "floppy.img")
    run(MKFS_FAT, "-C", "-n", "FLOPPY", "-i", "12345678", image, "1440")
    fill(image, work)
    return image


def fat32(work):
    image = os.path.join(work, "fat32.img")
    run(MKFS_FAT, "-C", "-F", "32", "-n", "BIGDRIVE", "-i", "0badcafe", image, str(40 * 1024))
    fill(image, work)
    return image


def mbr(work):
    image = os.path.join(work, "disk.img")
    with open(image, "wb") as out:
        out.truncate(24 * 1024 * 1024)
    subprocess.run([SFDISK, "--quiet", image], input=b"label: dos\nstart=2048, type=6\n", check=True,
                   stdout=subprocess.DEVNULL)
    partition_kib = (24 * 1024 * 1024 - 2048 * 512) // 1024
    run(MKFS_FAT, "-F", "16", "-n", "HARDDISK", "-i", "00c0ffee", "--offset", "2048", image,
        str(partition_kib))
    fill(image, work, "@@1M")
    return image


def vhd(work):
    """The MBR disk as a fixed VHD (qemu-img): the raw disk and a footer."""
    image = os.path.join(work, "disk.vhd")
    run("qemu-img", "convert", "-f", "raw", "-O", "vpc", "-o", "subformat=fixed,force_size=on", mbr(work), image)
    return image


def demo(work, web_dir):
    """The page's own demo floppy, out of its script (demo.js)."""
    image = os.path.join(work, "demo.img")
    with open(os.path.join(web_dir, "demo.js"), encoding="ascii") as script:
        packed = base64.b64decode(re.search(r'VQ_DEMO_FLOPPY = "([^"]*)"', script.read()).group(1))
    with open(image, "wb") as out:
        out.write(gzip.decompress(packed))
    return image


def damaged(work):
    """A floppy whose boot sector claims sectors of 0 bytes."""
    image = floppy(work)
    with open(image, "r+b") as out:
        out.seek(11)
        out.write(b"\0\0")
    return image


def folder(work):
    """Subjects (a dot-file among them, which is hidden) and villages."""
    top = os.path.join(work, "folder")
    for village in VILLAGES:
        os.makedirs(os.path.join(top, village))
        with open(os.path.join(top, village, "INSIDE.TXT"), "wb") as out:
            out.write(b"inside\r\n")
    for name, size, hidden in SUBJECTS:
        with open(os.path.join(top, "." + name.lower() if hidden else name), "wb") as out:
            out.write(bytes(i % 251 for i in range(size)))
    return top


def zipped(work):
    """A README first, then the floppy: the first member that is a disk."""
    image = os.path.join(work, "floppy.zip")
    readme = os.path.join(work, "README.TXT")
    with open(readme, "wb") as out:
        out.write(b"The floppy of the realm, zipped.\r\n" * 40)
    run("zip", "-q", "-j", image, readme, floppy(work))
    return image


def gzipped(work):
    image = os.path.join(work, "floppy.img.gz")
    with open(floppy(work), "rb") as raw, open(image, "wb") as out:
        out.write(gzip.compress(raw.read(), mtime=0))
    return image


def imagedisk(work):
    image = os.path.join(work, "floppy.imd")
    run("dsktrans", "-itype", "raw", "-format", "pcw1440", floppy(work), "-otype", "imd", image)
    return image


def cdrom(work):
    top = os.path.join(work, "cd")
    os.mkdir(top)
    for name, text in (("README.TXT", b"hello\r\n"), ("SECRET.DAT", b"secret\r\n")):
        with open(os.path.join(top, name), "wb") as out:
            out.write(text)
    os.mkdir(os.path.join(top, "DOCS"))
    image = os.path.join(work, "cd.iso")
    run("genisoimage", "-quiet", "-V", "FAIRYCD", "-hidden", "SECRET.DAT", "-o", image, top)
    return image


def qcow2(work):
    image = os.path.join(work, "floppy.qcow2")
    run("qemu-img", "convert", "-f", "raw", "-O", "qcow2", floppy(work), image)
    return image


def dropped(work):
    """A folder dropped on the page: its empty villages count too."""
    top = folder(work)
    for empty in ("EMPTY", os.path.join("DOCS", "NOTHING")):
        os.makedirs(os.path.join(top, empty))
    return top


MAKERS = {"dropped": dropped, "floppy": floppy, "fat32": fat32, "mbr": mbr, "damaged": damaged, "folder": folder, "vhd": vhd,
          "zip": zipped, "gzip": gzipped, "imd": imagedisk, "iso": cdrom, "qcow2": qcow2}
# Cases dropped on the page rather than picked.
DROPPED = {"dropped", "zip"}
# Images the page does not read but names, with the words it must use.
NAMED = {"qcow2": "a qcow2 image"}


def make(case, work, web_dir):
    if case == "demo":
        return demo(work, web_dir)
    return MAKERS[case](work)
