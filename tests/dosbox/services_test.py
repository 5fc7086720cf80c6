#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""VQCHECK.COM under DOSBox: the DOS build's own machinery as 16-bit code.

VQCHECK.COM writes C:\\CHECK.TXT, one line "ok NAME" or "FAIL NAME" per
check and "end" after the last; every check must pass and the list must be
whole (a check that hangs or crashes the machine leaves it short).

usage: services_test.py VQCHECK.COM
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from screens_test import DOSBOX_CONFIG, DOSBOX_SECONDS, fail  # noqa: E402

CHECKS = ["division", "memory-routines", "disk-error", "character-device-error", "vector",
          "transfer-areas", "directories", "missing-drive"]


def main():
    if len(sys.argv) != 2:
        fail("usage: services_test.py VQCHECK.COM")
    if shutil.which("dosbox") is None:
        fail("dosbox is not installed (tools/test-packages.txt lists its package)")
    work = pathlib.Path(tempfile.mkdtemp(prefix="vq-dosbox-services-"))
    try:
        c_drive = work / "c"
        (c_drive / "CHECKDIR").mkdir(parents=True)
        shutil.copy(sys.argv[1], c_drive / "VQCHECK.COM")
        config = work / "dosbox.conf"
        config.write_text(DOSBOX_CONFIG.format(
            autoexec="\n".join([f'mount c "{c_drive}"', "c:", "VQCHECK.COM", "exit"])))
        (work / "home").mkdir()
        env = dict(os.environ, HOME=str(work / "home"), SDL_VIDEODRIVER="dummy",
                   SDL_AUDIODRIVER="dummy")
        env.pop("DISPLAY", None)
        try:
            subprocess.run(["dosbox", "-conf", str(config)], env=env, cwd=work,
                           capture_output=True, timeout=DOSBOX_SECONDS, check=True)
        except (subprocess.TimeoutExpired, subprocess.CalledProcessError) as error:
            fail(f"DOSBox did not run VQCHECK.COM to its end: {error}")
        report = c_drive / "CHECK.TXT"
        if not report.exists():
            fail("VQCHECK.COM wrote no CHECK.TXT")
        lines = report.read_text(errors="replace").split()
        want = [word for check in CHECKS for word in ("ok", check)] + ["end"]
        if lines != want:
            fail(f"CHECK.TXT holds {lines}, want {want}")
        print(f"{len(CHECKS)} service checks passed")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
