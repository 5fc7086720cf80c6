# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The demo plays by itself: chromium headless, on virtual time, dumps a
page whose text holds the closing screen's thanks line, with the page
served by a plain static server (python3 -m http.server)."""
import argparse
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

THANKS = "Thanks for trying Hollowmere!"
FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True)
    args = parser.parse_args()
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", "-d", args.web_dir, "--bind", "127.0.0.1",
                               str(port)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.1)
        with tempfile.TemporaryDirectory() as profile:
            flags = FLAGS + ["--user-data-dir=" + profile] + (["--no-sandbox"] if os.geteuid() == 0 else [])
            page = subprocess.run(["chromium"] + flags + ["--dump-dom", "--virtual-time-budget=40000",
                                  f"http://127.0.0.1:{port}/index.html?demo&keys=auto"],
                                  capture_output=True, text=True, timeout=150).stdout
    finally:
        server.terminate()
        server.wait()
    text = re.sub(r"<[^>]*>", "", page)
    if THANKS not in text:
        print("FAIL: the dumped page has no thanks line:\n" + text[-3000:])
        return 1
    print("the dumped page holds:", THANKS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
