#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The folders under src/ include only what their rows of the map allow,
without a cycle, and the core includes no home: tools/check-includes passes
on the tree, and fails on a copy of it with a cycle planted (screen leaning
on tale again, as the opening screen once did), on one with a core file
including the terminal home, and on includes that only the map forbids: a
volume including the event loop, the character set including the screen.

Usage: include_graph_test.py
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(SOURCE, "tools", "check-includes")
SOURCES = os.path.join(SOURCE, "src")


def check(source_folder):
    return subprocess.run([sys.executable, CHECKER, source_folder],
                          capture_output=True, text=True, timeout=60)


class IncludeGraph(unittest.TestCase):
    def plant(self, path, include):
        """A copy of src/ with one more header that includes `include`."""
        copy = os.path.join(self.scratch, "src")
        shutil.copytree(SOURCES, copy)
        os.makedirs(os.path.dirname(os.path.join(copy, path)), exist_ok=True)
        with open(os.path.join(copy, path), "w", encoding="utf-8") as header:
            header.write(f'#pragma once\n#include "{include}"\n')
        return copy

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="include-graph-")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def test_the_tree_passes(self):
        result = check(SOURCES)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_a_cycle_between_folders_fails_and_is_named(self):
        result = check(self.plant("screen/planted.h", "tale/maker.h"))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("cycle:", result.stdout)
        self.assertIn("screen", result.stdout)
        self.assertIn("tale", result.stdout)
        self.assertIn("screen/planted.h:2 includes tale/maker.h", result.stdout)

    def test_a_core_folder_including_a_home_fails(self):
        result = check(self.plant("dos/planted.h", "host/kernel/dos_kernel.h"))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("core folder dos includes the home host", result.stdout)
        self.assertIn("dos/planted.h:2 includes host/kernel/dos_kernel.h", result.stdout)

    def test_an_include_the_map_does_not_allow_fails_and_is_named(self):
        cases = [
            ("host/volumes/planted.h", "host/events/event_loop.h", "host/volumes may not include host/events"),
            ("host/charset/planted.h", "screen/console.h", "host/charset may not include screen"),
        ]
        for planted, include, fault in cases:
            with self.subTest(planted=planted):
                result = check(self.plant(planted, include))
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(fault, result.stdout)
                self.assertIn(f"{planted}:2 includes {include}", result.stdout)
                self.assertNotIn("cycle:", result.stdout)
                shutil.rmtree(os.path.join(self.scratch, "src"))

    def test_a_folder_without_a_room_fails(self):
        result = check(self.plant("elsewhere/planted.h", "pc/pc.h"))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("folder elsewhere has no row in the map", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
