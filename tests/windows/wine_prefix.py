#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Makes the tests' Wine prefix once (wineboot -i), headless, and waits for
Wine to have finished with it. A prefix already made is kept.

Usage: wine_prefix.py PREFIX
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_run import environment  # noqa: E402

prefix = os.path.abspath(sys.argv[1])
if not os.path.exists(os.path.join(prefix, "system.reg")):
    os.makedirs(prefix, exist_ok=True)
    env = environment(prefix)
    subprocess.run(["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL, check=True, timeout=280,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=120)
if not os.path.isdir(os.path.join(prefix, "dosdevices")):
    sys.exit(f"{prefix}: wineboot made no dosdevices")
print(f"Wine prefix: {prefix}")
