# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""build/web/ holds the page and nothing more, at most 400 KB in all, and
its stylesheet carries the screen font (the page's frames and blocks join
in its glyphs, whatever fonts the visitor has), cut down to code page 437."""
import base64
import gzip
import io
import os
import re
import sys
import unittest

LIMIT = 400 * 1024
FILES = {"index.html", "volquill.js", "tale_run.js", "images.js", "folders.js", "keys.js", "screen_view.js",
         "volquill.css", "program.js", "demo.js"}
# The glyphs the screen draws most: frames, shades and blocks.
FRAME_GLYPHS = "═║╔╗╚╝─│┌┐└┘░▒▓█▀▄"

def size_failures(web_dir):
    """What is wrong with build/web/, each as a line; none when all is well."""
    names = set(os.listdir(web_dir))
    total = sum(os.path.getsize(os.path.join(web_dir, name)) for name in names)
    packed = sum(len(gzip.compress(open(os.path.join(web_dir, name), "rb").read(), 9)) for name in names)
    failures = []
    if names != FILES:
        failures.append(f"build/web/ holds {sorted(names)}, not {sorted(FILES)}")
    if total > LIMIT:
        failures.append(f"build/web/ is {total} bytes, more than {LIMIT}")
    with open(os.path.join(web_dir, "volquill.css"), encoding="ascii") as css:
        font = re.search(r'font-family: "Volquill Screen"; src: url\(data:font/woff2;base64,([^)]*)\)', css.read())
    if not font:
        failures.append("the stylesheet carries no screen font")
    else:
        from fontTools.ttLib import TTFont
        cmap = TTFont(io.BytesIO(base64.b64decode(font.group(1)))).getBestCmap()
        missing = [ch for ch in FRAME_GLYPHS if ord(ch) not in cmap]
        if missing or len(cmap) > 256:
            failures.append(f"the screen font has {len(cmap)} glyphs, without {missing}")
        print(f"the screen font: {len(cmap)} glyphs, {len(font.group(1)) * 3 // 4} bytes")
    for failure in failures:
        print("FAIL:", failure)
    print(f"build/web/: {total} bytes in {len(names)} files, {packed} gzipped")
    return failures


class SizeTest(unittest.TestCase):
    def test_the_page_holds_its_files_within_the_limit_and_its_font(self):
        self.assertEqual(size_failures(WEB_DIR), [])


if __name__ == "__main__":
    WEB_DIR = sys.argv[1]
    unittest.main(argv=sys.argv[:1])
