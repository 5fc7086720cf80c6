# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The page in Firefox ESR: opened as a file in headless Firefox, whose
screenshot (taken when the page has loaded, before a tale draws: Debian
has no driver for Firefox) shows the screen laid out as in the other
engines: a black box of 80x25 cells of the page's font, as wide as the
window lets it be."""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image

WINDOW = (1280, 800)
BLACK = (0, 0, 0)


def black_box(picture):
    """The black box that the first pure black pixel from the top left
    begins (the page around the screen is dark grey): its width and height
    from that corner on, or None."""
    pixels = picture.convert("RGB").load()
    width, height = picture.size
    for y in range(height):
        for x in range(width):
            if pixels[x, y] == BLACK:
                right = x
                while right + 1 < width and pixels[right + 1, y] == BLACK:
                    right += 1
                bottom = y
                while bottom + 1 < height and pixels[x, bottom + 1] == BLACK:
                    bottom += 1
                return (x, y, right, bottom)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--screenshot", help="keep the screenshot here")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        shot = args.screenshot or os.path.join(work, "firefox.png")
        page = "file://" + os.path.abspath(os.path.join(args.web_dir, "index.html"))
        profile = os.path.join(work, "profile")
        os.mkdir(profile)
        subprocess.run(["firefox-esr", "--headless", "--no-remote", "-profile", profile,
                        f"--window-size={WINDOW[0]},{WINDOW[1]}", "--screenshot", shot, page],
                       check=True, timeout=120, env=dict(os.environ, HOME=work), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        box = black_box(Image.open(shot))
    failures = []
    if box is None:
        failures.append("no screen in Firefox's screenshot")
    else:
        width, height = box[2] - box[0], box[3] - box[1]
        # 80 cells of 1233/2048 em beside 25 rows of a little over 1.1 em.
        if not 600 <= width <= WINDOW[0] or not 1.55 <= width / height <= 1.9:
            failures.append(f"Firefox shows the screen {width}x{height} px")
        print(f"Firefox shows the screen {width}x{height} px at {box[0]},{box[1]}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
