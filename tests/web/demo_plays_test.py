# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The demo plays by itself: ?demo&keys=auto, opened in chromium headless
from a plain static server, with nobody at the keyboard, ends on the
closing screen's thanks line. Waited for in real time: chromium's virtual
time does not wait for an off-thread WebAssembly compile, so on a loaded
machine it ran its whole budget before the program had started."""
import argparse
import os
import sys
import unittest
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from page_screens import chromium, serve, wait_for  # noqa: E402

THANKS = "Thanks for trying Hollowmere!"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True)
    args = parser.parse_args()
    server = serve(args.web_dir)
    with tempfile.TemporaryDirectory() as work:
        driver = chromium(work)
        try:
            driver.get(f"http://127.0.0.1:{server.server_address[1]}/index.html?demo&keys=auto")
            try:
                wait_for(driver, f"return document.body.innerText.includes({THANKS!r})", 150)
            except AssertionError:
                print("FAIL: the page never showed the thanks line:\n"
                      + driver.execute_script("return document.body.innerText")[-3000:])
                return 1
        finally:
            driver.quit()
            server.shutdown()
    print("the page shows:", THANKS)
    return 0


class DemoPlaysTest(unittest.TestCase):
    def test_the_demo_plays_to_its_end(self):
        self.assertEqual(main(), 0, "the FAIL lines above say why")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
