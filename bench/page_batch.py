#!/usr/bin/python3
"""The page's batch with each engine, against the command line's batch in the
same run: generates a file of cases, runs it REPEAT times (default 3) in
headless Chromium (WebAssembly with as many workers as the machine has cores
and with one worker; the JavaScript engine without a JIT, on a smaller file)
and `normvals batch` on it, in turns, and prints each one's median wall time
(from choosing the file to the result saved, the workers' start included), its
spread (lowest to highest), lines per second and the ratio to the command line.
With --reference PAGE, an earlier build of the page runs the same way.

    /usr/bin/python3 bench/page_batch.py build-web/normvals.html build/cli/normvals
        [--cases 100000] [--jitless-cases 2000] [--repeat 3] [--reference OLD.html]
"""

import argparse
import os
import pathlib
import random
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def generate(path, count, seed):
    """Cases over every parameter, both preparation states and sexes, the
    whole range of age and size, measured to one decimal."""
    rng = random.Random(seed)
    lines = ["id,years,months,days,sex,height,weight,parameter,value,fixed"]
    for i in range(1, count + 1):
        lines.append("case-%d,%d,%d,%d,%s,%.1f,%.1f,%d,%.1f,%d" % (
            i, rng.randrange(90), rng.randrange(12), rng.randrange(31), rng.choice("MF"),
            50 + rng.random() * 150, 3 + rng.random() * 117, rng.randrange(9),
            5 + rng.random() * 35, rng.randrange(2)))
    path.write_text("\n".join(lines) + "\n")


def browser(page, jitless, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
        options.add_argument(arg)
    if jitless:
        options.add_argument("--js-flags=--jitless")
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                              "download.prompt_for_download": False})
    d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    d.execute_cdp_cmd("Browser.setDownloadBehavior",
                      {"behavior": "allow", "downloadPath": str(downloads)})
    d.get(pathlib.Path(page).resolve().as_uri())
    WebDriverWait(d, 120).until(lambda d: d.execute_script(
        "return document.body.dataset.ready === 'true'"))
    d.find_element(By.ID, "BatchViewBut").click()
    return d


def page_run(d, path, cores):
    """Seconds from choosing the file to the batch done."""
    if cores:
        d.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": cores})
    edit = d.find_element(By.ID, "BatchFileEdit")
    edit.clear()
    started = time.perf_counter()
    edit.send_keys(str(path))
    while d.execute_script("return document.body.dataset.batch") != "done":
        time.sleep(0.005)
    seconds = time.perf_counter() - started
    d.execute_script("document.body.dataset.batch = 'idle'")
    return seconds


def cli_run(normvals, path, out):
    started = time.perf_counter()
    subprocess.run([normvals, "batch", str(path), "-o", str(out)], check=True,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - started


def summary(name, times, lines, reference=None):
    m = statistics.median(times)
    text = (f"{name:34} median {m:8.2f} s (spread {min(times):.2f}-{max(times):.2f} s), "
            f"{lines / m:10.0f} lines/s")
    if reference:
        text += f", {m / statistics.median(reference):7.1f}x the command line's time"
    print(text, flush=True)


def main():
    a = argparse.ArgumentParser()
    a.add_argument("page")
    a.add_argument("normvals")
    a.add_argument("--cases", type=int, default=100000)
    a.add_argument("--jitless-cases", type=int, default=2000)
    a.add_argument("--repeat", type=int, default=3)
    a.add_argument("--reference", help="an earlier build of the page")
    args = a.parse_args()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="page-batch-"))
    cores = os.cpu_count() or 1
    print(f"{cores} cores, load average {os.getloadavg()[0]:.2f} at the start", flush=True)
    pages = [("new", args.page)] + ([("reference", args.reference)] if args.reference else [])
    for cases, jitless in ((args.cases, False), (args.jitless_cases, True)):
        path = scratch / f"cases-{cases}.csv"
        generate(path, cases, 1)
        cli = []
        runs = {}
        drivers = {name: browser(page, jitless, scratch / name) for name, page in pages}
        try:
            for r in range(args.repeat):
                cli.append(cli_run(args.normvals, path, scratch / "cli.csv"))
                for name, _ in pages:
                    for workers in ((cores, 1) if not jitless else (cores,)):
                        key = (name, workers)
                        runs.setdefault(key, []).append(page_run(drivers[name], path, workers))
        finally:
            for d in drivers.values():
                d.quit()
        engine = "JavaScript, jitless" if jitless else "WebAssembly"
        print(f"{cases} lines, {engine}, {args.repeat} runs each, load average "
              f"{os.getloadavg()[0]:.2f} at the end", flush=True)
        summary("command line (normvals batch)", cli, cases)
        for (name, workers), times in runs.items():
            summary(f"page {name}, {workers} worker(s) asked", times, cases, cli)
        if args.reference:
            for workers in sorted({w for _, w in runs}):
                new, old = runs.get(("new", workers)), runs.get(("reference", workers))
                if new and old:
                    print(f"ratio new/reference, {workers} worker(s) asked: "
                          f"{statistics.median(new) / statistics.median(old):.2f}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
