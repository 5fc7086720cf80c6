# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Running the Windows program under Wine as CI runs it: as root, with no
display and no terminal, in a prefix of the tests' own under the build
folder (wine_prefix.py makes it once); and the Linux build beside it, whose
figures the Windows program must tell.

The test scripts take four arguments: volquill.exe, the prefix, the
Linux build's volquill and the console's witness (console_state.exe).
"""

import os
import subprocess
import sys

EXE, PREFIX, LINUX, WITNESS = ([os.path.abspath(a) for a in sys.argv[1:5]] + [None] * 4)[:4]


def environment(prefix=None, extra=None):
    """Wine quiet and headless: no debug channels, no display, and neither
    Mono nor Gecko offered (they would be asked for with a window)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX") and not k.startswith("VOLQUILL_")}
    env.update(WINEDEBUG="-all", WINEPREFIX=prefix or PREFIX, WINEDLLOVERRIDES="mscoree,mshtml=")
    env.update(extra or {})
    return env


def wine(*arguments, env=None, stdin=subprocess.DEVNULL, input_bytes=None, timeout=120,
         prefix=None, cwd=None):
    """volquill.exe with arguments (bytes out, bytes err, status); input_bytes
    is its standard input, where given."""
    if input_bytes is not None:
        stdin = None
    return subprocess.run(["wine", EXE, *arguments], env=environment(prefix, env), stdin=stdin,
                          input=input_bytes, capture_output=True, timeout=timeout, cwd=cwd)


def linux(*arguments, env=None, input_bytes=None, timeout=120, cwd=None):
    """The Linux build with arguments, in a UTF-8 locale as Wine's program
    writes, its standard input input_bytes (or nothing)."""
    full = {k: v for k, v in os.environ.items() if not k.startswith("VOLQUILL_")}
    full.update(LC_ALL="C.UTF-8")
    full.update(env or {})
    stdin = subprocess.DEVNULL if input_bytes is None else None
    return subprocess.run([LINUX, *arguments], env=full, stdin=stdin, input=input_bytes,
                          capture_output=True, timeout=timeout, cwd=cwd)


def wine_path(path):
    """A Linux path as Wine's Windows programs name it: on Z:, Wine's drive
    over /."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def dosdevice(letter, target, prefix=None):
    """Wine's drive letter over a folder: a symbolic link in the prefix's
    dosdevices. Returns the link, for the caller to remove."""
    link = os.path.join(prefix or PREFIX, "dosdevices", letter.lower() + ":")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(target), link)
    return link


def after_specks(text):
    """The tale's text from its first line that is more than one speck: the
    opening screen's specks fall where the time of day puts them."""
    lines = text.split("\n")
    first = next(i for i, line in enumerate(lines) if len(line) > 1)
    return "\n".join(lines[first:])


def same_tale(test, windows_run, linux_run):
    """The two builds told the same tale (the specks aside), with the same
    exit status and the same error line."""
    test.assertEqual(windows_run.returncode, linux_run.returncode, windows_run.stderr)
    test.assertEqual(after_specks(windows_run.stdout.decode()), after_specks(linux_run.stdout.decode()))
    test.assertEqual(windows_run.stderr, linux_run.stderr)
