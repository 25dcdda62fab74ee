#!/usr/bin/python3
"""A keystroke in the page's whole-heart view without a JIT: headless Chromium
with --js-flags=--jitless (the JavaScript engine), the typical patient, values
typed into the nine measured values key by key. Each keystroke's time runs from
the key's event to the frame after the page's answer was painted. Prints the
median, the 95th percentile, the spread (lowest to highest) and, with
--reference PAGE (an earlier build), the same for it measured in turns in the
same run and the ratio.

    /usr/bin/python3 bench/page_keystroke.py build-web/normvals.html
        [--keys 60] [--repeat 3] [--reference OLD.html]
"""

import argparse
import os
import pathlib
import statistics
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# Each keystroke's time: from the keydown event's time stamp to a task queued
# from the first animation frame after the input event (after that frame's
# paint).
PROBE = """
window.keyTimes = [];
let down = 0;
document.addEventListener("keydown", (e) => { down = e.timeStamp; }, true);
document.addEventListener("input", () => {
  const from = down;
  requestAnimationFrame(() => {
    const c = new MessageChannel();
    c.port1.onmessage = () => window.keyTimes.push(performance.now() - from);
    c.port2.postMessage(0);
  });
});
"""


def browser(page):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--js-flags=--jitless", "--window-size=1100,900", "--lang=en-US"):
        options.add_argument(arg)
    d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    d.get(pathlib.Path(page).resolve().as_uri())
    WebDriverWait(d, 120).until(lambda d: d.execute_script(
        "return document.body.dataset.ready === 'true'"))
    assert d.execute_script("return document.body.dataset.engine") == "JavaScript"
    for id, text in (("AgyEdit", "45"), ("LsmEdit", "175"), ("WkgEdit", "80")):
        d.find_element(By.ID, id).send_keys(text)
    d.find_element(By.ID, "HeartViewBut").click()
    d.execute_script(PROBE)
    return d


def type_keys(d, keys):
    """Types keys digits (and erases them) across the nine values; returns the
    keystrokes' times in ms."""
    d.execute_script("window.keyTimes = []")
    typed = 0
    p = 0
    while typed < keys:
        edit = d.find_element(By.ID, f"ValueEdit{p % 9}")
        for key in ("2", "4", ".", "5", "\b", "\b", "\b", "\b"):
            edit.send_keys(key)
            typed += 1
        p += 1
    WebDriverWait(d, 60).until(lambda d: d.execute_script("return window.keyTimes.length") >= typed)
    return d.execute_script("return window.keyTimes")


def p95(values):
    v = sorted(values)
    return v[min(len(v) - 1, int(round(0.95 * (len(v) - 1))))]


def main():
    a = argparse.ArgumentParser()
    a.add_argument("page")
    a.add_argument("--keys", type=int, default=64)
    a.add_argument("--repeat", type=int, default=3)
    a.add_argument("--reference", help="an earlier build of the page")
    args = a.parse_args()
    pages = [("new", args.page)] + ([("reference", args.reference)] if args.reference else [])
    print(f"load average {os.getloadavg()[0]:.2f} at the start", flush=True)
    drivers = {name: browser(page) for name, page in pages}
    times = {name: [] for name, _ in pages}
    p95s = {name: [] for name, _ in pages}
    try:
        type_keys(drivers[pages[0][0]], 8)  # a warm-up
        for r in range(args.repeat):
            for name, _ in pages if r % 2 == 0 else reversed(pages):
                t = type_keys(drivers[name], args.keys)
                times[name] += t
                p95s[name].append(p95(t))
    finally:
        for d in drivers.values():
            d.quit()
    print(f"load average {os.getloadavg()[0]:.2f} at the end; {args.repeat} runs of "
          f"{args.keys} keystrokes", flush=True)
    for name, t in times.items():
        print(f"{name:10} keystroke median {statistics.median(t):6.1f} ms, 95th percentile "
              f"{p95(t):6.1f} ms (per run {', '.join(f'{x:.1f}' for x in p95s[name])}), "
              f"spread {min(t):.1f}-{max(t):.1f} ms")
    if args.reference:
        print(f"ratio new/reference: median "
              f"{statistics.median(times['new']) / statistics.median(times['reference']):.2f}, "
              f"95th percentile {p95(times['new']) / p95(times['reference']):.2f}")


if __name__ == "__main__":
    sys.exit(main())
