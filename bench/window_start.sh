#!/usr/bin/env bash
# The window's start: processor time (task-clock) of "normvals-gui --screenshot"
# on the offscreen platform against a bare Qt Widgets program that renders one
# widget to a PNG (bench/bare_widgets.cpp), and, when one is given, against a
# reference build of normvals-gui. All run in turns in the same run under perf
# stat; prints for each the median and spread (lowest to highest) of processor
# and wall time, the ratios of the medians, and the load average.
#
#   bench/window_start.sh [path/to/normvals-gui] [path/to/bare_widgets] [reference normvals-gui]
#   (env RUNS=N, at least 5, default 21)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
gui=${1:-$root/build/app/normvals-gui}
bare=${2:-$root/build/bench/bare_widgets}
ref=${3:-}
runs=${RUNS:-21}
for f in "$gui" "$bare" ${ref:+"$ref"}; do
    [[ -x $f ]] || { echo "window_start: no executable at $f (build first)" >&2; exit 2; }
done
command -v perf >/dev/null || { echo "window_start: perf is missing (Debian package linux-perf)" >&2; exit 2; }
((runs >= 5)) || { echo "window_start: at least 5 runs" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
mkdir -m 700 "$XDG_RUNTIME_DIR" "$TMPDIR"

# One run under perf stat: appends its processor and wall time, in ms, to
# $work/$1.cpu and $work/$1.wall.
measure() {
    local name=$1 program=$2
    cut -d' ' -f1 /proc/loadavg >>"$work/load"
    perf stat -e task-clock -o "$work/stat" -- "$program" --screenshot "$work/$name.png" \
        >/dev/null 2>"$work/$name.err" || { echo "window_start: $program failed:" >&2; cat "$work/$name.err" >&2; exit 1; }
    [[ -s $work/$name.png ]] || { echo "window_start: $program wrote no PNG" >&2; exit 1; }
    awk '/msec task-clock/ { gsub(",", "", $1); print $1 }' "$work/stat" >>"$work/$name.cpu"
    awk '/seconds time elapsed/ { printf "%.3f\n", $1 * 1000 }' "$work/stat" >>"$work/$name.wall"
}
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo, hi }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

names=(gui bare)
[[ -z $ref ]] || names+=(ref)
program() { case $1 in gui) echo "$gui" ;; bare) echo "$bare" ;; ref) echo "$ref" ;; esac; }

# A warm-up of each (page cache, font cache), then in turns, the order
# reversed every other round so that none always follows another.
for name in "${names[@]}"; do
    measure "$name" "$(program "$name")"
    rm -f "$work/$name.cpu" "$work/$name.wall"
done
rm -f "$work/load"
for ((i = 0; i < runs; ++i)); do
    order=("${names[@]}")
    ((i % 2)) && order=($(printf '%s\n' "${names[@]}" | tac))
    for name in "${order[@]}"; do
        measure "$name" "$(program "$name")"
    done
done

echo "medians of $runs runs each; load average during the runs $(sort -g "$work/load" | head -1)-$(sort -g "$work/load" | tail -1)"
for name in "${names[@]}"; do
    label=$name
    case $name in gui) label="normvals-gui" ;; bare) label="bare widgets" ;; ref) label="reference" ;; esac
    printf '  %-13s cpu %7.1f ms (spread %s)  wall %7.1f ms (spread %s)\n' "$label" \
        "$(median "$work/$name.cpu")" "$(spread "$work/$name.cpu")" \
        "$(median "$work/$name.wall")" "$(spread "$work/$name.wall")"
done
printf '  ratio normvals-gui / bare widgets: cpu %s, wall %s\n' \
    "$(ratio "$(median "$work/gui.cpu")" "$(median "$work/bare.cpu")")" \
    "$(ratio "$(median "$work/gui.wall")" "$(median "$work/bare.wall")")"
if [[ -n $ref ]]; then
    printf '  ratio reference / bare widgets: cpu %s, wall %s\n' \
        "$(ratio "$(median "$work/ref.cpu")" "$(median "$work/bare.cpu")")" \
        "$(ratio "$(median "$work/ref.wall")" "$(median "$work/bare.wall")")"
    printf '  ratio normvals-gui / reference: cpu %s\n' \
        "$(ratio "$(median "$work/gui.cpu")" "$(median "$work/ref.cpu")")"
fi
