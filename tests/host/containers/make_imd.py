#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Writes an ImageDisk file from a raw floppy image, as the tests need one:
make_imd.py RAW OUT CYLINDERS HEADS SECTORS [--interleave] [--missing C/H/S]
[--data-error C/H/S]. Sectors whose bytes are all one value go in compressed
records, the others in normal ones; --interleave lists the sectors of every
odd track 2:1 interleaved (1, 3, 5, ..., 2, 4, ...), with a cylinder map on
track 1 and a size table on track 2; --missing writes a sector as
unavailable, --data-error as read with a data error."""
import argparse
import sys

SECTOR = 512
SIZE_CODE = 2  # 128 << 2


def place(text):
    c, h, s = (int(x) for x in text.split("/"))
    return (c, h, s)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("raw")
    parser.add_argument("out")
    parser.add_argument("cylinders", type=int)
    parser.add_argument("heads", type=int)
    parser.add_argument("sectors", type=int)
    parser.add_argument("--interleave", action="store_true")
    parser.add_argument("--missing", type=place, action="append", default=[])
    parser.add_argument("--data-error", type=place, action="append", default=[])
    args = parser.parse_args()
    raw = open(args.raw, "rb").read()
    out = bytearray(b"IMD 1.18: 23/12/2026 12:00:00\r\nRealm Quill test floppy\r\n\x1a")
    track_number = 0
    for cylinder in range(args.cylinders):
        for head in range(args.heads):
            numbers = list(range(1, args.sectors + 1))
            if args.interleave and track_number % 2 == 1:
                numbers = numbers[0::2] + numbers[1::2]
            head_byte = head
            cylinder_map = track_number == 1 and args.interleave
            size_table = track_number == 2 and args.interleave
            if cylinder_map:
                head_byte |= 0x80
            out += bytes([5, cylinder, head_byte, args.sectors, 0xFF if size_table else SIZE_CODE])
            out += bytes(numbers)
            if cylinder_map:
                out += bytes([cylinder] * args.sectors)
            if size_table:
                out += SECTOR.to_bytes(2, "little") * args.sectors
            for number in numbers:
                lba = (cylinder * args.heads + head) * args.sectors + number - 1
                data = raw[lba * SECTOR:(lba + 1) * SECTOR]
                where = (cylinder, head, number)
                if where in args.missing:
                    out += b"\x00"
                    continue
                error = 4 if where in args.data_error else 0
                if data == bytes([data[0]]) * SECTOR:
                    out += bytes([2 + error, data[0]])
                else:
                    out += bytes([1 + error]) + data
            track_number += 1
    open(args.out, "wb").write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
