#!/usr/bin/env bash
# Start-up cost of "normvals eval" (the typical case, JSON) against a bare
# QtCore process that parses its options and prints one JSON object. Both run
# in turns, in the same run, under perf stat; prints the median wall time and
# CPU time (task-clock) of each and their ratios, then the shared libraries the
# command loads that the bare process does not (bench/loaded_libraries.sh).
#
#   bench/startup.sh [path/to/normvals] [path/to/bare_qtcore] [runs, at least 15, default 21]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe=${1:-$root/build/cli/normvals}
bare=${2:-$root/build/bench/bare_qtcore}
runs=${3:-21}
for f in "$exe" "$bare"; do
    [[ -x $f ]] || { echo "startup: no executable at $f (build first)" >&2; exit 2; }
done
command -v perf >/dev/null || { echo "startup: perf is missing (Debian package linux-perf)" >&2; exit 2; }
((runs >= 15)) || { echo "startup: at least 15 runs" >&2; exit 2; }

args=(--parameter aortic-valve --years 45 --sex M --height 175 --weight 80 --value 20 --format json)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run under perf stat: appends its wall time and its CPU time, in ms, to
# $1.wall and $1.cpu.
measure() {
    local name=$1
    shift
    perf stat -e task-clock -o "$work/stat" -- "$@" >/dev/null ||
        { echo "startup: $* failed" >&2; exit 1; }
    awk '/seconds time elapsed/ { printf "%.3f\n", $1 * 1000 }' "$work/stat" >>"$work/$name.wall"
    awk '/msec task-clock/ { gsub(",", "", $1); print $1 }' "$work/stat" >>"$work/$name.cpu"
}
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A warm-up of each (page cache, dynamic loader cache), then alternate which
# goes first so that neither always follows the other.
"$exe" eval "${args[@]}" >/dev/null
"$bare" "${args[@]}" >/dev/null
for ((i = 0; i < runs; ++i)); do
    if ((i % 2)); then
        measure eval "$exe" eval "${args[@]}"
        measure bare "$bare" "${args[@]}"
    else
        measure bare "$bare" "${args[@]}"
        measure eval "$exe" eval "${args[@]}"
    fi
done

ew=$(median "$work/eval.wall") bw=$(median "$work/bare.wall")
ec=$(median "$work/eval.cpu") bc=$(median "$work/bare.cpu")
echo "medians of $runs runs each:"
printf '  normvals eval  wall %7.2f ms  cpu %7.2f ms\n' "$ew" "$ec"
printf '  bare QtCore    wall %7.2f ms  cpu %7.2f ms\n' "$bw" "$bc"
printf '  ratio          wall %7.3f     cpu %7.3f\n' "$(awk -v a="$ew" -v b="$bw" 'BEGIN { print a / b }')" \
    "$(awk -v a="$ec" -v b="$bc" 'BEGIN { print a / b }')"

# What the command loads beyond the bare process (informative here; a test fails on it).
"$root/bench/loaded_libraries.sh" "$exe" "$bare" || true
