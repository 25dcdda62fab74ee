"""The packages' speed against the batch: generates the cases once, then runs
``normvals batch --jobs 1``, the C library alone, the Python package
(evaluate_frame on texts, evaluate on numbers) and the R package (nv_evaluate
joined and not) side by side, round after round (so that the machine's load
falls on all of them alike), and prints each one's processor seconds (user +
system): the median, the spread (min to max) and the ratio of the medians to
the batch's.

The batch is timed as a whole process (reading the file, evaluating, writing
the CSV); the others time only their call, on cases already in memory.

    /usr/bin/python3 bench/lib_speed.py [--build build] [--cases 1000000] [--rounds 5]

The R package must be installed in the build tree first (ctest -R lib.r_install).
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINE = re.compile(r"^(?P<name>[^:]+): .*?(?P<cpu>[0-9.]+) s cpu")


def child_cpu(command, env=None):
    """Runs a command; returns its output and its processor seconds."""
    with open(os.devnull, "wb") as null:
        p = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=null, env=env)
        out = p.stdout.read().decode()
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
    return p.returncode, out, usage.ru_utime + usage.ru_stime


def timed_lines(command, env=None):
    """The "name: ... N s cpu" lines a timing script prints, as {name: seconds}."""
    code, out, _ = child_cpu(command, env)
    if code != 0:
        raise SystemExit(f"{command[0]} failed ({code}):\n{out}")
    found = {}
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            found[m["name"]] = float(m["cpu"])
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--cases", type=int, default=1_000_000)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    r_library = os.path.join(build, "tests/lib/r/library")
    have_r = os.path.isdir(os.path.join(r_library, "normvals")) and shutil.which("Rscript")
    if not have_r:
        print(f"R: the package is not installed in {r_library} (ctest -R lib.r_install)")

    # A terminating signal ends the run through the clean-up below.
    def stop(signum, _frame):
        raise SystemExit(128 + signum)

    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(sig, stop)
    work = tempfile.mkdtemp(prefix="normvals-lib-speed-")
    try:
        cases = os.path.join(work, "cases.csv")
        with open(cases, "wb") as f:
            subprocess.run([os.path.join(build, "tests/lib/normvals_lib_cases"), str(args.cases),
                            str(args.seed)], stdout=f, check=True)
        python_env = dict(os.environ, PYTHONPATH=os.path.join(build, "python"))
        r_env = dict(os.environ, R_LIBS=r_library)
        times: dict[str, list[float]] = {}
        for round_ in range(args.rounds):
            with open("/proc/loadavg") as f:
                load = f.read().split()[0]
            # The batch exits 1: some generated cases fail on purpose.
            code, _, cpu = child_cpu([os.path.join(build, "cli/normvals"), "batch", "--jobs", "1",
                                      "-o", os.path.join(work, "out.csv"), cases])
            if code not in (0, 1):
                raise SystemExit(f"normvals batch failed ({code})")
            got = {"batch --jobs 1": cpu}
            got.update(timed_lines([os.path.join(build, "bench/normvals_lib_eval"), cases]))
            got.update(timed_lines(["/usr/bin/python3", os.path.join(ROOT, "bench/lib_bench.py"),
                                    cases], python_env))
            if have_r:
                got.update(timed_lines(["Rscript", os.path.join(ROOT, "bench/lib_bench.R"), cases],
                                       r_env))
            for name, seconds in got.items():
                times.setdefault(name, []).append(seconds)
            print(f"round {round_ + 1} (load average {load}): " +
                  ", ".join(f"{n} {s:.2f}" for n, s in got.items()), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    base = statistics.median(times["batch --jobs 1"])
    print(f"\n{args.cases} cases, {args.rounds} rounds; processor seconds (user + system)")
    print(f"{'run':40} {'median':>7} {'min':>7} {'max':>7} {'x batch':>8}")
    for name, values in times.items():
        m = statistics.median(values)
        print(f"{name:40} {m:7.2f} {min(values):7.2f} {max(values):7.2f} {m / base:8.2f}")


if __name__ == "__main__":
    sys.exit(main())
