# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The README as its tests read it: a section by its title, and the
indented command blocks in it."""

import os

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def readme_section(title):
    with open(os.path.join(SOURCE, "README.md")) as f:
        readme = f.read()
    return readme.split(f"\n## {title}\n", 1)[1].split("\n## ", 1)[0]


def code_blocks(section):
    """The indented blocks of a section, each a list of its lines."""
    blocks, block = [], []
    for line in section.splitlines() + [""]:
        if line.startswith("    "):
            block.append(line[4:])
        elif block:
            blocks.append(block)
            block = []
    return blocks
