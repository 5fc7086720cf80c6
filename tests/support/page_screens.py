# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The page's screens and the terminal build's for the same image, for the
page's tests: the screens tool's run, the page's program under node and in
Debian's chromium headless or WebKit's MiniBrowser (read back from the DOM), the static server the
page is served from, and the cell-by-cell comparison.
"""
import functools
import glob
import http.server
import os
import re
import subprocess
import tempfile
import threading
import time

# The page's tests, where node_run.js lies.
HERE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "web")
# The IBM PC's glyphs for the control codes; the rest is Python's cp437.
CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
ERROR_LINE = re.compile(r"^.* in module VOLQUILL at address [0-9A-F]{4}:[0-9A-F]{4}", re.MULTILINE)
NO_FREE_LAND = re.compile(r"found that\s+0\s+║\s+║\s+bytes of land were still free")
FOLDER_VILLAGE_ROWS = 8
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]


def glyph(byte):
    if byte < 32:
        return CONTROL_GLYPHS[byte]
    if byte == 0x7F:
        return "⌂"
    return bytes([byte]).decode("cp437")


def cells_of_bytes(data):
    """(character, attribute) per cell, row by row."""
    return [(glyph(data[i]), data[i + 1]) for i in range(0, len(data), 2)]


def attribute_of_classes(classes):
    names = classes.split()
    foreground = next(int(n[1:]) for n in names if n[0] == "f")
    background = next(int(n[1:]) for n in names if n[0] == "b" and n[1:].isdigit())
    return foreground | background << 4 | (0x80 if "blink" in names else 0)


def cursor_of_dom(rows):
    """(row, column) of the cell the page underlines as the cursor, or None."""
    for number, row in enumerate(rows, 1):
        column = 1
        for classes, text in row:
            if "cursor" in classes.split():
                return (number, column)
            column += len(text)
    return None


def cells_of_dom(rows):
    """The page's rows, each a list of [class, text] spans, as cells."""
    cells = []
    for row in rows:
        row_cells = [(ch, attribute_of_classes(classes)) for classes, text in row for ch in text]
        if len(row_cells) != 80:
            raise AssertionError(f"a row of {len(row_cells)} cells in the page")
        cells += row_cells
    if len(cells) != 2000:
        raise AssertionError(f"{len(rows)} rows in the page")
    return cells


def terminal_screens(tool, image, work):
    """The screens, the exit status and the cursor at each screen."""
    out = os.path.join(work, "terminal")
    os.mkdir(out)
    subprocess.run([tool, out, "/", " A:", "A=" + image], check=True)
    screens, status = read_screens(out)
    cursors = []
    with open(os.path.join(out, "CURSOR.TXT")) as f:
        for line in f.read().splitlines():
            _, row, column, shown = line.split()
            cursors.append((int(row), int(column)) if shown == "visible" else None)
    return screens, status, cursors


def read_screens(folder):
    screens = []
    while os.path.exists(os.path.join(folder, f"SCREEN{len(screens) + 1}.BIN")):
        with open(os.path.join(folder, f"SCREEN{len(screens) + 1}.BIN"), "rb") as f:
            screens.append(cells_of_bytes(f.read()))
    with open(os.path.join(folder, "STATUS.TXT")) as f:
        status = int(f.read())
    return screens, status


def node_screens(web_dir, image, work, dropped=False):
    out = os.path.join(work, "node")
    os.mkdir(out)
    subprocess.run(["node", os.path.join(HERE, "node_run.js"), web_dir, image, out] + (["dropped"] if dropped else []),
                   check=True)
    screens, status = read_screens(out)
    with open(os.path.join(out, "LINE.TXT"), encoding="utf-8") as f:
        return screens, status, f.read()


def serve(web_dir):
    handler = functools.partial(QuietHandler, directory=web_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def chromium(work):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + os.path.join(work, "profile"),
                                  "--window-size=1200,800"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"), options=options)


def webkit(work):
    """WebKit's MiniBrowser driven by WebKitWebDriver (webkit2gtk-driver);
    it needs a display (its tests run under xvfb-run)."""
    from selenium import webdriver
    from selenium.webdriver.webkitgtk.options import Options
    options = Options()
    options.binary_location = glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser")[0]
    options.add_argument("--automation")
    return webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options)


BROWSERS = {"chromium": chromium, "webkit": webkit}


def wait_for(driver, script, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"the page never answered {script!r}")


def type_at_key_waits(driver, seconds, typed=0):
    """Types "x" at each key wait after the first typed ones."""
    from selenium.webdriver.common.action_chains import ActionChains
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not driver.execute_script("return window.vqEnded"):
        if driver.execute_script("return window.vqKeyWaitScreens.length") > typed:
            typed += 1
            ActionChains(driver).send_keys("x").perform()
        time.sleep(0.1)


def drop(driver, path):
    """Drags the file or folder at path onto the page and drops it, as a
    visitor's file manager does."""
    data = {"items": [], "files": [path], "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        driver.execute_cdp_cmd("Input.dispatchDragEvent", {"type": kind, "x": 20, "y": 20, "data": data})


def browser_screens(web_dir, image, work, screenshot=None, real_keys=False, dropped=False, where="chromium"):
    """With a screenshot's path, the page is photographed at its second
    key wait (the first page of the tale), each wait standing 3 s. With
    real_keys, the test types "x" at each key wait, through the page's
    keydown handler, rather than the page pressing it itself. With dropped,
    the image or folder is dropped on the page rather than picked."""
    from selenium.webdriver.common.by import By
    server = serve(web_dir)
    driver = BROWSERS[where](work)
    try:
        query = "time=12:00:00" + ("" if real_keys else "&keys=auto") + ("&keydelay=3000" if screenshot else "")
        driver.get(f"http://127.0.0.1:{server.server_address[1]}/index.html?{query}")
        wait_for(driver, "return document.body.dataset.ready === '1'", 60)
        if dropped:
            drop(driver, image)
        else:
            picker = "folder" if os.path.isdir(image) else "image"
            driver.find_element(By.ID, picker).send_keys(image)
        if screenshot:
            if real_keys:
                # Page one turned by hand, for page two's picture.
                from selenium.webdriver.common.action_chains import ActionChains
                wait_for(driver, "return window.vqKeyWaitScreens.length >= 1", 120)
                ActionChains(driver).send_keys("x").perform()
            wait_for(driver, "return window.vqKeyWaitScreens.length >= 2", 120)
            driver.save_screenshot(screenshot)
        if real_keys:
            type_at_key_waits(driver, 200, typed=1 if screenshot else 0)
        ended = wait_for(driver, "return window.vqEnded", 200)
        waits = driver.execute_script("return window.vqKeyWaitScreens")
        line = driver.find_element(By.ID, "status").text
    finally:
        driver.quit()
        server.shutdown()
    if ended["status"] == -2:
        return [], ended["status"], line, []  # named, not told
    screens = [cells_of_dom(rows) for rows in waits + [ended["screen"]]]
    return screens, ended["status"], line, [cursor_of_dom(rows) for rows in waits + [ended["screen"]]]


def describe(cells, index):
    row, column = divmod(index, 80)
    return f"row {row + 1} column {column + 1}: {cells[index]!r}"


def compare(expected, got, rows_of=None):
    """rows_of: screen number to the number of rows compared on it (the
    first ones), where the rest may differ."""
    failures = []
    if len(expected) != len(got):
        failures.append(f"{len(got)} screens, the terminal build showed {len(expected)}")
    for number, (want, have) in enumerate(zip(expected, got), 1):
        rows = (rows_of or {}).get(number, 25)
        differing = [i for i in range(rows * 80) if want[i] != have[i]]
        if differing:
            first = differing[0]
            failures.append(f"screen {number}: {len(differing)} cells differ, first at "
                            f"{describe(have, first)} where the terminal build has {want[first][0]!r} "
                            f"in {want[first][1]:#04x}")
    return failures


def screen_text(cells):
    return "\n".join("".join(ch for ch, _ in cells[r * 80:(r + 1) * 80]) for r in range(25))
