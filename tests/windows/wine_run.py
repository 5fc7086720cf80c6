# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""Running the Windows program under Wine as CI runs it: as root, with no
display and no terminal, in a prefix of the tests' own under the build
folder (wine_prefix.py makes it once); and the Linux build beside it, whose
figures the Windows program must tell.

The test scripts take three arguments: volquill.exe, the prefix, the
Linux build's volquill.
"""

import os
import subprocess
import sys

EXE, PREFIX, LINUX = (os.path.abspath(a) for a in sys.argv[1:4]) if len(sys.argv) >= 4 else (None,) * 3


def environment(prefix=None, extra=None):
    """Wine quiet and headless: no debug channels, no display, and neither
    Mono nor Gecko offered (they would be asked for with a window)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX") and not k.startswith("VOLQUILL_")}
    env.update(WINEDEBUG="-all", WINEPREFIX=prefix or PREFIX, WINEDLLOVERRIDES="mscoree,mshtml=")
    env.update(extra or {})
    return env


def wine(*arguments, env=None, stdin=subprocess.DEVNULL, timeout=120, prefix=None):
    """volquill.exe with arguments (bytes out, bytes err, status)."""
    return subprocess.run(["wine", EXE, *arguments], env=environment(prefix, env), stdin=stdin,
                          capture_output=True, timeout=timeout)


def linux(*arguments, env=None, stdin=subprocess.DEVNULL, timeout=120):
    """The Linux build with arguments, in a UTF-8 locale as Wine's program writes."""
    full = {k: v for k, v in os.environ.items() if not k.startswith("VOLQUILL_")}
    full.update(LC_ALL="C.UTF-8")
    full.update(env or {})
    return subprocess.run([LINUX, *arguments], env=full, stdin=stdin, capture_output=True,
                          timeout=timeout)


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
