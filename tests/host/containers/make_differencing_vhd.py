#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Writes a differencing VHD that holds none of its own blocks over a
dynamic VHD (as qemu-img makes them, which makes no differencing ones):
the parent's footer and dynamic header with the disk type 4, the parent's
unique id and the given parent name (UTF-16BE, as Virtual PC records it),
and a block table of unused entries. With BITMAP-BYTE (a number), the
child holds a copy of the parent's first block as its own, each byte of
its sector bitmap that number (255: every sector the child's).

Usage: make_differencing_vhd.py PARENT.vhd CHILD.vhd PARENT-NAME [BITMAP-BYTE]
"""

import struct
import sys


def checksum(block, at):
    """The ones' complement of the byte sum, the field itself taken as zero."""
    total = sum(block[:at]) + sum(block[at + 4:])
    return struct.pack(">I", ~total & 0xFFFFFFFF)


def main(parent_path, child_path, parent_name, bitmap_byte=None):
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
    table = bytearray(b"\xff" * (entries * 4))
    table += bytes(-len(table) % 512)
    own = b""
    if bitmap_byte is not None:
        table_at = struct.unpack(">Q", data[512 + 16:512 + 24])[0]
        block_bytes = struct.unpack(">I", header[32:36])[0]
        first = struct.unpack(">I", data[table_at:table_at + 4])[0]
        bitmap_bytes = -(-block_bytes // 512 // 8 // 512) * 512
        block = data[first * 512 + bitmap_bytes:first * 512 + bitmap_bytes + block_bytes]
        table[0:4] = struct.pack(">I", (1536 + len(table)) // 512)
        own = bytes([int(bitmap_byte)]) * bitmap_bytes + block
    with open(child_path, "wb") as child:
        child.write(bytes(footer) + bytes(header) + bytes(table) + own + bytes(footer))


if __name__ == "__main__":
    main(*sys.argv[1:5])
