#!/usr/bin/env bash
# The Python and R packages against "normvals batch --jobs 1" on the same
# generated cases (default 1,000,000, with bad rows mixed in): wall and CPU
# seconds of each; the evaluation in the packages starts from the cases in
# memory (read from the file beforehand), the batch from the file.
#
#   bench/lib_bench.sh [build directory] [cases]     (after a build and ctest -R lib.r_install)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
count=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/lib/normvals_lib_cases" "$count" 7 >"$work/cases.csv"
echo "cases: $count; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# The batch exits 1: some generated cases fail on purpose.
{ /usr/bin/time -f "batch --jobs 1: %e s wall, %U s user + %S s sys" \
    "$build/cli/normvals" batch --jobs 1 -o "$work/out.csv" "$work/cases.csv" 2>&1 >/dev/null ||
    true; } | tail -1
PYTHONPATH=$build/python /usr/bin/python3 "$root/bench/lib_bench.py" "$work/cases.csv"
if [[ -d $build/tests/lib/r/library/normvals ]]; then
    R_LIBS=$build/tests/lib/r/library Rscript "$root/bench/lib_bench.R" "$work/cases.csv"
else
    echo "R: the package is not installed in $build/tests/lib/r/library (ctest -R lib.r_install)"
fi
