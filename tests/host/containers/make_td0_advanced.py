#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Packs a normal TeleDisk image (as dsktrans writes one) with TeleDisk's
advanced compression, which no tool here writes: the header as "td" with
its CRC made again, and the rest in LZHUF's coding (LZSS over a 4 KiB
window, matches of 3 to 60 bytes found near behind, literals and lengths
in an adaptive Huffman code whose frequencies are halved when they reach
0x8000). libdsk's own unpacker reads what this writes.

Usage: make_td0_advanced.py NORMAL.TD0 ADVANCED.TD0
"""

import sys

SYMBOLS = 256 + 60 - 3 + 1
NODES = 2 * SYMBOLS - 1
ROOT = NODES - 1
NEAR = 64  # how far back a match is looked for: enough for a TeleDisk file's repeats
# The distance's high six bits: how many values share each code length.
RUNS = ((1, 3), (3, 4), (8, 5), (12, 6), (24, 7), (16, 8))


class Tree:
    def __init__(self):
        self.freq = [0] * (NODES + 1)
        self.parent = [0] * (NODES + SYMBOLS)
        self.son = [0] * NODES
        for i in range(SYMBOLS):
            self.freq[i], self.son[i], self.parent[i + NODES] = 1, i + NODES, i
        i, j = 0, SYMBOLS
        while j <= ROOT:
            self.freq[j] = self.freq[i] + self.freq[i + 1]
            self.son[j] = i
            self.parent[i] = self.parent[i + 1] = j
            i, j = i + 2, j + 1
        self.freq[NODES] = 0xFFFF
        self.parent[ROOT] = 0

    def code(self, symbol):
        bits, node = [], self.parent[symbol + NODES]
        while node != ROOT:
            bits.append(node & 1)
            node = self.parent[node]
        self.update(symbol)
        return bits[::-1]

    def update(self, symbol):
        freq, son, parent = self.freq, self.son, self.parent
        if freq[ROOT] == 0x8000:
            self.rebuild()
        c = parent[symbol + NODES]
        while True:
            freq[c] += 1
            k = freq[c]
            if k > freq[c + 1]:
                l = c + 1
                while k > freq[l + 1]:
                    l += 1
                freq[c], freq[l] = freq[l], k
                i = son[c]
                parent[i] = l
                if i < NODES:
                    parent[i + 1] = l
                j = son[l]
                son[l] = i
                parent[j] = c
                if j < NODES:
                    parent[j + 1] = c
                son[c] = j
                c = l
            c = parent[c]
            if c == 0:
                break

    def rebuild(self):
        freq, son, parent = self.freq, self.son, self.parent
        leaves = [((freq[i] + 1) // 2, son[i]) for i in range(NODES) if son[i] >= NODES]
        for j, (f, s) in enumerate(leaves):
            freq[j], son[j] = f, s
        i = 0
        for n in range(SYMBOLS, NODES):
            f = freq[i] + freq[i + 1]
            k = n
            while f < freq[k - 1]:
                k -= 1
            freq[k + 1:n + 1] = freq[k:n]
            son[k + 1:n + 1] = son[k:n]
            freq[k], son[k] = f, i
            i += 2
        for i in range(NODES):
            k = son[i]
            parent[k] = i
            if k < NODES:
                parent[k + 1] = i


def distance_code(distance):
    """The bits of a distance: its high six bits' code, its low six bits."""
    high, first = distance >> 6, 0
    for values, length in RUNS:
        if high < values:
            byte = first + high * (256 >> length)
            return [(byte >> (7 - b)) & 1 for b in range(length)] + [
                (distance >> (5 - b)) & 1 for b in range(6)]
        high -= values
        first += values * (256 >> length)
    raise ValueError(distance)


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0xA097 if crc & 0x8000 else crc << 1) & 0xFFFF
    return crc


def pack(normal):
    header = bytearray(b"td" + normal[2:10])
    crc = crc16(header)
    header += bytes((crc & 0xFF, crc >> 8))
    body, tree, bits, at = normal[12:], Tree(), [], 0
    while at < len(body):
        best, back = 0, 0
        for distance in range(1, min(NEAR, at) + 1):
            length = 0
            while length < 60 and at + length < len(body) and body[at + length - distance] == body[at + length]:
                length += 1
            if length > best:
                best, back = length, distance
        if best >= 3:
            bits += tree.code(256 + best - 3) + distance_code(back - 1)
            at += best
        else:
            bits += tree.code(body[at])
            at += 1
    bits += [0] * (-len(bits) % 8)
    packed = bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))
    return bytes(header) + packed


def main():
    with open(sys.argv[1], "rb") as f:
        normal = f.read()
    assert normal[:2] == b"TD", "a normal TeleDisk image is needed"
    with open(sys.argv[2], "wb") as f:
        f.write(pack(normal))


if __name__ == "__main__":
    main()
