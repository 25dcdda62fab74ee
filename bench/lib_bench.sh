#!/usr/bin/env bash
# The C library and the Python and R packages against "normvals batch --jobs 1"
# on the same generated cases (default 1,000,000, with bad rows mixed in):
# processor seconds of each, median and spread over the rounds, and the ratios
# to the batch (bench/lib_speed.py).
#
#   bench/lib_bench.sh [build directory] [cases] [rounds]   (after a build and ctest -R lib.r_install)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec /usr/bin/python3 "$root/bench/lib_speed.py" --build "${1:-$root/build}" \
    --cases "${2:-1000000}" --rounds "${3:-5}"
