#!/usr/bin/python3
"""Runs two normvals builds on the same generated command lines (eval, case,
chart, catalogue, every command's help) and batch files and reports every
output that differs (standard output, standard error and exit status).

    compare_builds.py OLD NEW [--cases N] [--seed S] [--strip-cells]

N eval command lines, N / 3 case and N / 3 chart command lines.

--strip-cells drops a trailing "cells" key of batch JSON lines of the NEW
build before comparing (for a NEW build that adds it).
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

PARAMETERS = ["aortic-valve", "pulmonary-valve", "mitral-valve", "tricuspid-valve",
              "heart-mass", "lv-wall", "rv-wall", "aorta", "pulmonary-artery"]


def number(rng, lo, hi, sep, decimals):
    text = f"{rng.uniform(lo, hi):.{decimals}f}"
    return text.replace(".", sep)


def patient(rng, sep):
    """Field texts of one patient: children and adults, some fields empty."""
    adult = rng.random() < 0.5
    f = {}
    if adult:
        f["years"] = str(rng.randint(17, 95))
        f["height"] = number(rng, 140, 200, sep, rng.choice([0, 1]))
        f["weight"] = number(rng, 40, 130, sep, rng.choice([0, 1]))
    else:
        f["years"] = str(rng.randint(0, 16))
        f["months"] = str(rng.randint(0, 11))
        f["days"] = str(rng.randint(0, 30))
        f["height"] = number(rng, 45, 180, sep, 1)
        f["weight"] = number(rng, 2, 70, sep, 1)
    for key in list(f):
        if rng.random() < 0.07:
            f[key] = ""
    f["sex"] = rng.choice(["M", "F", "m", "f", ""])
    f["value"] = rng.choice(["", number(rng, 1, 40, sep, 1), number(rng, 100, 600, sep, 0)])
    f["parameter"] = rng.choice([str(rng.randint(0, 8)), rng.choice(PARAMETERS)])
    f["fixed"] = rng.random() < 0.4
    return f


def patient_options(rng, f, keys):
    """The options of the fields named by keys, some empty ones given, and --fixed."""
    args = []
    for key in keys:
        if key in f and (f[key] != "" or rng.random() < 0.3):
            args += [f"--{key}", f[key]]
    if f["fixed"]:
        args.append("--fixed")
    return args


def output_options(rng, sep, formats):
    args = []
    fmt = rng.choice(formats + [None])
    if fmt:
        args += ["--format", fmt]
    if sep != "." or rng.random() < 0.1:
        args += ["--decimal-separator", sep]
    return args


def eval_args(rng):
    sep = rng.choice([".", ".", ",", ";"])
    f = patient(rng, sep)
    args = ["eval"] + patient_options(rng, f, ["parameter", "years", "months", "days", "sex",
                                               "height", "weight", "value"])
    args += output_options(rng, sep, ["table", "json", "csv"])
    # A few usage errors with plain texts.
    r = rng.random()
    if r < 0.02:
        args += ["--height", "17o"]
    elif r < 0.04:
        args += ["--years", "4.5"]
    elif r < 0.05:
        args = ["eval", "--parameter", "nine"]
    return args


def case_args(rng):
    sep = rng.choice([".", ".", ",", ";"])
    f = patient(rng, sep)
    args = ["case"] + patient_options(rng, f, ["years", "months", "days", "sex", "height", "weight"])
    for index in rng.sample(range(len(PARAMETERS)), rng.randint(1, len(PARAMETERS))):
        name = rng.choice([str(index), PARAMETERS[index]])
        args += ["--measure", f"{name}={number(rng, 1, 40, sep, 1)}"]
    args += output_options(rng, sep, ["table", "json", "csv"])
    r = rng.random()
    if r < 0.03:
        args += ["--measure", "liver=3"]
    elif r < 0.05:
        args += ["--measure", "0"]
    elif r < 0.06:
        args = ["case", "--years", "3"]
    return args


def chart_args(rng):
    sep = rng.choice([".", ".", ",", ";"])
    f = patient(rng, sep)
    args = ["chart", "--row", str(rng.randint(0, 9))]
    args += patient_options(rng, f, ["parameter", "years", "months", "days", "sex", "height",
                                     "weight", "value"])
    args += output_options(rng, sep, [])
    if rng.random() < 0.02:
        args = ["chart", "--row", "x", "--parameter", "0"]
    return args


def batch_file(rng, count):
    sep = rng.choice([".", ","])
    lines = ["id,years,months,days,sex,height,weight,parameter,value,fixed"]
    for i in range(count):
        f = patient(rng, sep)
        fields = [f"case-{i}", f.get("years", ""), f.get("months", ""), f.get("days", ""),
                  f["sex"], f["height"], f["weight"], f["parameter"], f["value"],
                  rng.choice(["1", "yes", "true"] if f["fixed"] else ["0", "no", "", "false"])]
        r = rng.random()
        if r < 0.03:
            fields[5] = "17o"
        elif r < 0.05:
            fields[1] = "4.5"
        elif r < 0.06:
            fields[7] = "9"
        elif r < 0.07:
            fields = fields[:3]
        elif r < 0.08:
            fields[9] = "maybe"
        quoted = []
        for x in fields:
            quoted.append('"' + x + '"' if "," in x else x)
        lines.append(",".join(quoted))
    return sep, "\n".join(lines) + "\n"


def run(exe, args):
    p = subprocess.run([exe] + args, capture_output=True)
    return p.returncode, p.stdout, p.stderr


def strip_cells(out):
    lines = []
    for line in out.split(b"\n"):
        at = line.rfind(b',"cells":')
        if at >= 0 and line.endswith(b"}"):
            line = line[:at] + b"}"
        lines.append(line)
    return b"\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--cases", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--strip-cells", action="store_true")
    a = ap.parse_args()
    rng = random.Random(a.seed)

    runs = []
    for _ in range(a.cases):
        runs.append((eval_args(rng), False))
    for _ in range(a.cases // 3):
        runs.append((case_args(rng), False))
    for _ in range(a.cases // 3):
        runs.append((chart_args(rng), False))
    for fmt in ["table", "json", None]:
        runs.append((["catalogue"] + (["--format", fmt] if fmt else []), False))
    for command in ["eval", "case", "chart", "batch", "catalogue"]:
        runs.append(([command, "--help"], False))
    runs.append((["--help"], False))
    tmp = tempfile.mkdtemp(prefix="normvals-compare-")
    batch_cases = 0
    for k in range(20):
        sep, text = batch_file(rng, 200)
        batch_cases += 200
        path = os.path.join(tmp, f"cases{k}.csv")
        with open(path, "w") as f:
            f.write(text)
        extra = ["--decimal-separator", sep] if sep != "." else []
        runs.append((["batch", path] + extra, False))
        runs.append((["batch", path, "--format", "jsonl"] + extra, True))

    differ = 0
    for args, jsonl in runs:
        old = run(a.old, args)
        new = run(a.new, args)
        if a.strip_cells and jsonl:
            new = (new[0], strip_cells(new[1]), new[2])
        if old != new:
            differ += 1
            if differ <= 10:
                print("DIFFERS:", " ".join(args))
                for name, x, y in zip(["exit", "stdout", "stderr"], old, new):
                    if x != y:
                        print(f"  {name}: old {x!r:.300}\n  {name}: new {y!r:.300}")
    print(f"{len(runs)} runs ({a.cases} eval, {a.cases // 3} case, {a.cases // 3} chart, "
          f"3 catalogue, 6 help, 40 batch with {batch_cases} cases): {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
