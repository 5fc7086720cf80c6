#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Writes a differencing VHD that holds none of its own blocks over a
dynamic VHD (as qemu-img makes them, which makes no differencing ones):
the parent's footer and dynamic header with the disk type 4, the parent's
unique id and the given parent name (UTF-16BE, as Virtual PC records it),
and a block table of unused entries.

Usage: make_differencing_vhd.py PARENT.vhd CHILD.vhd PARENT-NAME
"""

import struct
import sys


def checksum(block, at):
    """The ones' complement of the byte sum, the field itself taken as zero."""
    total = sum(block[:at]) + sum(block[at + 4:])
    return struct.pack(">I", ~total & 0xFFFFFFFF)


def main(parent_path, child_path, parent_name):
    with open(parent_path, "rb") as parent:
        data = parent.read()
    footer = bytearray(data[-512:])
    header = bytearray(data[512:1536])
    entries = struct.unpack(">I", header[28:32])[0]
    footer[60:64] = struct.pack(">I", 4)
    unique_id = bytes(footer[68:84])
    footer[68:84] = bytes(reversed(unique_id))  # an id of its own
    footer[64:68] = checksum(footer, 64)
    header[16:24] = struct.pack(">Q", 1536)
    header[40:56] = unique_id
    header[56:60] = footer[24:28]
    name = parent_name.encode("utf-16-be")[:512]
    header[64:576] = name + bytes(512 - len(name))
    header[576:768] = bytes(192)
    header[36:40] = checksum(header, 36)
    table = b"\xff" * (entries * 4)
    table += bytes(-len(table) % 512)
    with open(child_path, "wb") as child:
        child.write(bytes(footer) + bytes(header) + table + bytes(footer))


if __name__ == "__main__":
    main(*sys.argv[1:4])
