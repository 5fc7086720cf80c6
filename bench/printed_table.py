# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""bench/run's table for a bench script run alone: each row as bench/run
prints it, its last cell (met or not) as a word."""

import shutil
import tempfile


class PrintedTable:
    def __init__(self):
        self.rows = []

    def add(self, *row):
        self.rows.append(row[:-1] + ("" if row[-1] is None else "met" if row[-1] else "MISSED",))

    def print(self):
        for row in self.rows:
            print(" | ".join(str(cell) for cell in row))


def run_alone(tools, prefix, fill):
    """A script's rows on their own: the tools it needs checked, fill(table,
    folder) given a scratch folder that goes afterwards, the table printed;
    the exit status 1 where a row missed its target."""
    for tool in tools:
        if shutil.which(tool) is None:
            raise SystemExit(f"bench: {tool} is needed")
    folder = tempfile.mkdtemp(prefix=prefix)
    table = PrintedTable()
    try:
        fill(table, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    table.print()
    return 0 if all(row[-1] != "MISSED" for row in table.rows) else 1
