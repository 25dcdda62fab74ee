"""Times the Python package on a batch file: evaluate_frame on the file's texts
and evaluate on its numbers (read exactly), each once, in this order. Prints
wall and processor seconds (user + system) of each call; reading the file is
not timed. bench/lib_speed.py runs it beside the batch.

    PYTHONPATH=build/python /usr/bin/python3 bench/lib_bench.py cases.csv
"""
import resource
import sys
import time

import numpy as np
import pandas as pd

import normvals as nv


def cpu():
    r = resource.getrusage(resource.RUSAGE_SELF)
    return r.ru_utime + r.ru_stime


def timed(what, f):
    w, c = time.perf_counter(), cpu()
    out = f()
    print(f"python {what}: {time.perf_counter() - w:.2f} s wall, {cpu() - c:.2f} s cpu, "
          f"{len(out)} rows", flush=True)


cases = pd.read_csv(sys.argv[1], dtype=str, keep_default_na=False,
                    encoding_errors="surrogateescape")
timed("evaluate_frame (texts)", lambda: nv.evaluate_frame(cases))
del cases
numeric = ["years", "months", "days", "height", "weight", "value"]
numbers = pd.read_csv(sys.argv[1], float_precision="round_trip",
                      encoding_errors="surrogateescape", keep_default_na=False,
                      na_values={c: [""] for c in numeric},
                      dtype={"id": str, "sex": str, "parameter": str, "fixed": str})
for c in numeric:
    numbers[c] = pd.to_numeric(numbers[c], errors="coerce")
timed("evaluate (numbers)", lambda: nv.evaluate(
    numbers["parameter"], id=numbers["id"], sex=numbers["sex"], fixed=numbers["fixed"],
    **{c: numbers[c].to_numpy(dtype=np.float64) for c in numeric}))
