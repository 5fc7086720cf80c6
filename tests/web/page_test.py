# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""The page as a visitor meets it, in Debian's chromium headless: the demo
floppy's tale, page one turned by a tap on an emulated phone (393 px wide,
touch) with nothing wider than the window and the status line in view; by
a mouse click and by the "Turn the page" button on a desktop window; the
browser's own keys left to the browser and keys reaching the tale only
while the screen has the focus, whose ring stands out at least 3:1; page
one's words in the live region; and the main thread's work while the
page waits at page one, from chromium's own performance metrics, at most
1 % of a core; the page opened as a file, without a server; and the
same file chosen twice told twice, an empty folder told as an empty
kingdom; the tale saved as text as the terminal build writes it; the
screen in the page's own font; no blinking while the page is hidden. One check a run (--check)."""
import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import page_fixtures as fixtures  # noqa: E402
from page_screens import chromium, drop, serve, wait_for  # noqa: E402

PAGE_ONE = "Once upon a time, there was a King"
PAGE_TWO = "villages"
THANKS = "Thanks for trying Hollowmere!"
PHONE = {"width": 393, "height": 852, "deviceScaleFactor": 3, "mobile": True}
WEB_DIR = None
# The screen font's advance (DejaVu Sans Mono's 1233 units of 2048).
CELL_WIDTH_EM = 1233 / 2048
IDLE_SECONDS = 4
IDLE_WINDOWS = 3
IDLE_SHARE_LIMIT = 0.01
# Keys that stay the browser's: (key, modifiers as KeyboardEvent fields).
BROWSER_KEYS = [("Tab", {}), ("F5", {}), ("F11", {}), ("F12", {}), ("r", {"ctrlKey": True}),
                ("l", {"ctrlKey": True}), ("t", {"ctrlKey": True}), ("w", {"ctrlKey": True}),
                ("ArrowLeft", {"altKey": True}), ("c", {"ctrlKey": True}), ("Tab", {"shiftKey": True})]

KEY_WAITS = "window.vqKeyWaitScreens.length"
WORDS = "return document.getElementById('tale').textContent"


def at_page_one(driver, url):
    driver.get(url + "?demo&time=12:00:00")
    wait_for(driver, f"return {KEY_WAITS} >= 1", 120)
    words = driver.execute_script(WORDS)
    if PAGE_ONE not in words:
        raise AssertionError(f"the first key wait is not page one: {words!r}")


def page_turned(driver, seconds=30):
    wait_for(driver, f"return {KEY_WAITS} >= 2", seconds)
    return PAGE_TWO in driver.execute_script(WORDS)


def still_at_page_one(driver):
    time.sleep(1.5)
    return driver.execute_script(f"return {KEY_WAITS} === 1 && vqRun.pendingKeys.length === 0"
                                 " && vqRun.waiting !== null")


OVERFLOWING = """
const width = document.documentElement.clientWidth;
return Array.from(document.querySelectorAll('body *'))
  .filter((e) => e.id !== 'tale' && e.getBoundingClientRect().right > width + 0.5)
  .map((e) => (e.id || e.tagName) + ' ends at ' + e.getBoundingClientRect().right);
"""


def check_phone(driver, url, work):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    at_page_one(driver, url)
    failures = []
    if driver.execute_script("return document.documentElement.scrollWidth") > PHONE["width"]:
        failures.append("the page is wider than the phone")
    failures += driver.execute_script(OVERFLOWING)
    status = driver.execute_script("return document.getElementById('status').getBoundingClientRect().bottom")
    if status > PHONE["height"]:
        failures.append(f"the status line ends at {status} px, below the phone's {PHONE['height']}")
    box = driver.execute_script("const r = vqScreen.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]")
    # A finger down and up, through the browser's own touch input.
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": box[0], "y": box[1]}]})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    if not page_turned(driver):
        failures.append("a tap on the screen did not turn page one")
    return failures


def check_mouse(driver, url, work):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    at_page_one(driver, url)
    failures = []
    if driver.find_element(By.ID, "hint").text != "Any key, a tap or a click turns the page":
        failures.append("no hint for a first-time visitor")
    ActionChains(driver).move_to_element(driver.find_element(By.ID, "screen")).click().perform()
    if not page_turned(driver):
        failures.append("a click on the screen did not turn page one")
    driver.find_element(By.ID, "turn").click()
    wait_for(driver, "return window.vqEnded", 60)
    if "the tale is told" not in driver.find_element(By.ID, "status").text:
        failures.append("the button did not turn page two")
    return failures


def contrast(first, second):
    def luminance(rgb):
        def channel(value):
            value /= 255
            return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
        r, g, b = (channel(v) for v in rgb)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    light, dark = sorted((luminance(first), luminance(second)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def rgb_of(css):
    return [int(float(v)) for v in css[css.index("(") + 1:css.index(")")].split(",")[:3]]


def check_keys(driver, url, work):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    at_page_one(driver, url)
    failures = []
    for key, modifiers in BROWSER_KEYS:
        prevented = driver.execute_script(
            "const e = new KeyboardEvent('keydown', Object.assign({key: arguments[0], bubbles: true, cancelable: true},"
            " arguments[1])); vqScreen.dispatchEvent(e); return e.defaultPrevented", key, modifiers)
        if prevented:
            failures.append(f"the page took {key} {modifiers} from the browser")
    if not still_at_page_one(driver):
        failures.append("a browser key turned the page")
    ring = driver.execute_script(
        "const s = getComputedStyle(vqScreen); return [s.outlineStyle, parseFloat(s.outlineWidth), s.outlineColor,"
        " getComputedStyle(document.body).backgroundColor]")
    if ring[0] == "none" or ring[1] < 2 or contrast(rgb_of(ring[2]), rgb_of(ring[3])) < 3:
        failures.append(f"the focus ring {ring} does not stand out 3:1")
    driver.find_element(By.ID, "demo").send_keys("x")
    if driver.execute_script("return document.activeElement === vqScreen") or not still_at_page_one(driver):
        failures.append("a key reached the tale while the screen had no focus")
    ActionChains(driver).send_keys_to_element(driver.find_element(By.ID, "screen"), "x").perform()
    if not page_turned(driver):
        failures.append("a key on the focused screen did not turn page one")
    return failures


def check_words(driver, url, work):
    at_page_one(driver, url)
    failures = []
    words = driver.execute_script(WORDS)
    region = driver.execute_script("return document.getElementById('tale').getAttribute('aria-live')")
    if region not in ("polite", "assertive") or "numbered 8" not in words:
        failures.append(f"no live region with page one's words: {region!r} {words!r}")
    if any(0x2500 <= ord(ch) <= 0x259F for ch in words):
        failures.append("the live region reads out frames")
    roles = driver.execute_script(
        "return [vqScreen.getAttribute('role'), vqScreen.getAttribute('aria-label'),"
        " document.getElementById('status').getAttribute('role')]")
    if not roles[0] or not roles[1] or roles[2] != "status":
        failures.append(f"the screen's role and label and the status line's role are {roles}")
    return failures


def check_idle(driver, url, work):
    """The main thread's busy time while nothing changes but the blink:
    the least of a few windows, as other work on a loaded machine only
    ever stretches a task."""
    at_page_one(driver, url)
    driver.execute_cdp_cmd("Performance.enable", {})

    def metrics():
        return {m["name"]: m["value"] for m in driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
    windows = []
    for _ in range(IDLE_WINDOWS):
        first = metrics()
        time.sleep(IDLE_SECONDS)
        last = metrics()
        seconds = last["Timestamp"] - first["Timestamp"]
        windows.append(((last["TaskDuration"] - first["TaskDuration"]) / seconds,
                        (last["RecalcStyleCount"] - first["RecalcStyleCount"]) / seconds))
    share, styles = min(windows)
    print(f"waiting at page one: {share * 100:.2f} % of a core on the main thread, "
          f"{styles:.1f} style recalculations a second (least of {IDLE_WINDOWS} windows of {IDLE_SECONDS} s)")
    return [f"waiting at page one costs {share * 100:.2f} % of a core"] if share > IDLE_SHARE_LIMIT else []


def check_file(driver, url, work):
    """Opened as a file (from a download): the demo plays to its end."""
    driver.get(url + "?demo&keys=auto&keydelay=100")
    wait_for(driver, "return window.vqEnded", 120)
    text = driver.execute_script("return document.body.innerText")
    return [] if THANKS in text else [f"opened as a file, the page shows {text[-600:]!r}"]


def check_choosing(driver, url, work):
    """The same file chosen again is told again; an empty folder dropped
    is an empty kingdom."""
    from selenium.webdriver.common.by import By
    driver.get(url + "?time=12:00:00")
    wait_for(driver, "return document.body.dataset.ready === '1'", 60)
    image = fixtures.floppy(work)
    failures = []
    for tale in (1, 2):
        driver.find_element(By.ID, "image").send_keys(image)
        try:
            wait_for(driver, f"return window.vqTales === {tale} && {KEY_WAITS} >= 1", 60)
        except AssertionError:
            failures.append(f"the floppy chosen {tale} times was not told {tale} times")
    empty = os.path.join(work, "empty")
    os.mkdir(empty)
    drop(driver, empty)
    wait_for(driver, f"return window.vqTales === 3 && {KEY_WAITS} >= 1", 60)
    if "numbered 0 ." not in driver.execute_script(WORDS):
        failures.append(f"an empty folder's page one: {driver.execute_script(WORDS)!r}")
    return failures


def after_specks(text):
    """The text from its first word on: the opening screen's specks before
    it fall where the time of day seeds them."""
    lines = text.split("\n")
    first = next(i for i, line in enumerate(lines) if re.search("[A-Za-z]", line))
    return "\n".join(lines[first:])


def check_save(driver, url, work, program):
    """"Save the tale as text" saves what the terminal build writes to a
    file, run at a terminal (script makes one) with its output redirected."""
    from selenium.webdriver.common.by import By
    at_page_one(driver, url)
    driver.find_element(By.ID, "save").click()
    saved = wait_for(driver, "return window.vqSavedText", 60)
    image = fixtures.demo(work, WEB_DIR)
    out = os.path.join(work, "tale.txt")
    subprocess.run(["script", "-qec", f"{shlex.quote(program)} A: > {shlex.quote(out)}", "/dev/null"],
                   check=True, env=dict(os.environ, VOLQUILL_DRIVE_A=image), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL)
    with open(out, encoding="utf-8") as f:
        expected = f.read()
    if after_specks(saved) != after_specks(expected):
        return [f"the saved text is not the terminal build's: {after_specks(saved)[:300]!r}"
                f" where it wrote {after_specks(expected)[:300]!r}"]
    return []


def check_font(driver, url, work):
    """The screen is drawn in the page's own font, so a row is 80 of its
    cells wide and the frames join whatever fonts the visitor has."""
    at_page_one(driver, url)
    font = driver.execute_script(
        "const row = vqScreen.children[5]; const range = document.createRange(); range.selectNodeContents(row);"
        " return [[...document.fonts].filter((f) => f.family.includes('Volquill Screen')).map((f) => f.status),"
        " range.getBoundingClientRect().width, parseFloat(getComputedStyle(vqScreen).fontSize)]")
    statuses, width, size = font
    failures = []
    if statuses != ["loaded"]:
        failures.append(f"the screen font is {statuses}")
    if abs(width - 80 * size * CELL_WIDTH_EM) > 1:
        failures.append(f"a row is {width} px wide, not 80 cells of the screen font at {size} px")
    return failures


def check_hidden(driver, url, work):
    """The blink, the one thing that changes at page one, stops while the
    page is hidden behind another tab (read from that tab)."""
    at_page_one(driver, url)
    driver.execute_script("window.vqBlinks = 0; new MutationObserver(() => { window.vqBlinks += 1; })"
                          ".observe(vqScreen, { attributes: true, attributeFilter: ['class'] })")
    time.sleep(2)
    shown = driver.execute_script("return window.vqBlinks")
    page = driver.current_window_handle
    driver.execute_script("window.open('about:blank', '_blank')")
    driver.switch_to.window(next(handle for handle in driver.window_handles if handle != page))
    time.sleep(0.5)
    driver.execute_script("opener.vqBlinks = 0")
    time.sleep(3)
    state, hidden = driver.execute_script("return [opener.document.visibilityState, opener.vqBlinks]")
    if shown < 3 or state != "hidden" or hidden != 0:
        return [f"{shown} blinks in 2 s shown, {hidden} in 3 s {state}"]
    return []


CHECKS = {"choosing": check_choosing, "hidden": check_hidden, "font": check_font, "save": check_save, "file": check_file, "phone": check_phone, "mouse": check_mouse, "keys": check_keys, "words": check_words,
          "idle": check_idle}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", choices=sorted(CHECKS), required=True)
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--program", help="the terminal build, for --check save")
    args = parser.parse_args()
    global WEB_DIR
    WEB_DIR = args.web_dir
    server = serve(args.web_dir)
    with tempfile.TemporaryDirectory() as work:
        driver = chromium(work)
        try:
            url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
            if args.check == "file":
                url = "file://" + os.path.abspath(os.path.join(args.web_dir, "index.html"))
            extra = (args.program,) if args.check == "save" else ()
            failures = CHECKS[args.check](driver, url, work, *extra)
        finally:
            driver.quit()
            server.shutdown()
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"{args.check}: as a visitor meets it")
    return 1 if failures else 0


class PageTest(unittest.TestCase):
    def test_the_page_as_a_visitor_meets_it(self):
        self.assertEqual(main(), 0, "the FAIL lines above say why")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
