# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""build/web/ holds the page and nothing more, at most 400 KB in all."""
import os
import sys

LIMIT = 400 * 1024
FILES = {"index.html", "volquill.js", "tale_run.js", "images.js", "folders.js", "keys.js", "screen_view.js", "volquill.css", "program.js", "demo.js"}

web_dir = sys.argv[1]
names = set(os.listdir(web_dir))
total = sum(os.path.getsize(os.path.join(web_dir, name)) for name in names)
failures = []
if names != FILES:
    failures.append(f"build/web/ holds {sorted(names)}, not {sorted(FILES)}")
if total > LIMIT:
    failures.append(f"build/web/ is {total} bytes, more than {LIMIT}")
for failure in failures:
    print("FAIL:", failure)
print(f"build/web/: {total} bytes in {len(names)} files")
sys.exit(1 if failures else 0)
