# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""bench/run's table for a bench script run alone: each row as bench/run
prints it, its last cell (met or not) as a word."""


class PrintedTable:
    def __init__(self):
        self.rows = []

    def add(self, *row):
        self.rows.append(row[:-1] + ("" if row[-1] is None else "met" if row[-1] else "MISSED",))

    def print(self):
        for row in self.rows:
            print(" | ".join(str(cell) for cell in row))
