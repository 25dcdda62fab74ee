#!/usr/bin/env bash
# End-to-end timing of "normvals batch": generates CASES cases (default
# 1,000,000), runs the batch on them to a file under /usr/bin/time -v with
# --jobs 1 and with the default number of jobs, REPEAT times each (default 5),
# and, when a reference build is given, the reference the same way in turns
# with it. Prints for each the median wall time and its spread (lowest to
# highest), the median processor time (user + system: the figure that a loaded
# machine disturbs least), lines per second, the peak memory and the load
# average before the runs, and the ratio to the reference measured in the same
# run. Checks that every case is accounted for (the output's line numbers run
# through every input line, in order) and that every --jobs and the reference
# write the same bytes.
#
#   bench/batch_e2e.sh [path/to/normvals] [path/to/reference/normvals] [work directory]
#   (env REPEAT=N, CASES=N)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe=${1:-$root/build/cli/normvals}
ref=${2:-}
work=${3:-$(mktemp -d)}
[[ -x $exe ]] || { echo "batch_e2e: no executable at $exe (build first)" >&2; exit 2; }
[[ -z $ref || -x $ref ]] || { echo "batch_e2e: no reference executable at $ref" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "batch_e2e: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }
mkdir -p "$work"

# Cases over every parameter, both preparation states and sexes, the whole
# range of age and size, measured to one decimal.
generate() {
    awk -v n="$1" -v seed="$2" 'BEGIN {
        srand(seed);
        print "id,years,months,days,sex,height,weight,parameter,value,fixed";
        for (i = 1; i <= n; i++)
            printf "case-%d,%d,%d,%d,%s,%.1f,%.1f,%d,%.1f,%d\n", i, int(rand() * 90),
                   int(rand() * 12), int(rand() * 31), (rand() < 0.5 ? "M" : "F"),
                   50 + rand() * 150, 3 + rand() * 117, int(rand() * 9), 5 + rand() * 35,
                   (rand() < 0.5 ? 1 : 0);
    }'
}

repeat=${REPEAT:-5}
n=${CASES:-1000000}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }'; }

in=$work/cases-$n.csv
generate "$n" 1 >"$in"
status=0

# One run: appends wall, CPU and peak RSS (kB) to $work/$name.{wall,cpu,rss}
# and keeps the output as $work/$name.out.
run() {
    local name=$1 program=$2 jobs=$3
    local out=$work/$name.out
    rm -f "$out"
    local args=(batch "$in" -o "$out")
    [[ $jobs == default ]] || args+=(--jobs "$jobs")
    cut -d' ' -f1 /proc/loadavg >>"$work/$name.load"
    set +e
    /usr/bin/time -v "$program" "${args[@]}" 2>"$work/time.txt"
    local rc=$?
    set -e
    field() { grep -F "$1" "$work/time.txt" | sed 's/.*: //'; }
    awk -v w="$(field "Elapsed (wall clock)")" 'BEGIN { k = split(w, p, ":"); s = 0;
        for (i = 1; i <= k; i++) s = s * 60 + p[i]; print s }' >>"$work/$name.wall"
    awk -v u="$(field "User time (seconds)")" -v s="$(field "System time (seconds)")" \
        'BEGIN { print u + s }' >>"$work/$name.cpu"
    field "Maximum resident set size" >>"$work/$name.rss"
    # Every input line 2..n+1 once, in order (a case with several norm rows
    # repeats its line number on consecutive output lines).
    local check cases last bad
    check=$(awk -F, 'NR == 1 { next }
        { if ($1 != last) { if ($1 != last + 1 && last != 0) bad++; cases++; last = $1 } }
        NR == 2 && $1 != 2 { bad++ }
        END { printf "%d %d %d", cases, last, bad }' "$out")
    read -r cases last bad <<<"$check"
    if [[ $rc -ne 0 || $cases -ne $n || $last -ne $((n + 1)) || $bad -ne 0 ]]; then
        echo "batch_e2e: FAILED ($name): not every case is accounted for" \
             "(exit $rc, $cases cases, last line $last, $bad gaps)" >&2
        status=1
    fi
}

names=()
for jobs in 1 default; do
    names+=("new-jobs-$jobs")
    [[ -z $ref ]] || names+=("ref-jobs-$jobs")
done
rm -f "$work"/*.wall "$work"/*.cpu "$work"/*.rss "$work"/*.load
for ((r = 1; r <= repeat; r++)); do
    # In turns, the order swapped every round.
    order=("${names[@]}")
    ((r % 2)) || order=($(printf '%s\n' "${names[@]}" | tac))
    for name in "${order[@]}"; do
        program=$exe
        [[ $name == ref-* ]] && program=$ref
        run "$name" "$program" "${name##*-jobs-}"
        [[ $name == new-jobs-1 ]] && cp "$work/$name.out" "$work/expected.out"
        if [[ $name != new-jobs-1 && -f $work/expected.out ]] &&
            ! cmp -s "$work/expected.out" "$work/$name.out"; then
            echo "batch_e2e: FAILED: $name writes other bytes than --jobs 1" >&2
            status=1
        fi
    done
done

echo "$n lines, $repeat runs each, load average before the runs: $(cat "$work"/*.load | sort -g | tr '\n' ' ')"
for name in "${names[@]}"; do
    wall=$(median <"$work/$name.wall")
    cpu=$(median <"$work/$name.cpu")
    printf '%-16s wall median %.2f s (spread %s s, %.0f lines/s), CPU median %.2f s (spread %s s), peak RSS %.1f MB\n' \
        "$name" "$wall" "$(spread <"$work/$name.wall")" "$(awk -v n="$n" -v s="$wall" 'BEGIN { print n / s }')" \
        "$cpu" "$(spread <"$work/$name.cpu")" "$(awk -v k="$(median <"$work/$name.rss")" 'BEGIN { print k / 1024 }')"
done
if [[ -n $ref ]]; then
    for jobs in 1 default; do
        printf 'ratio new/reference, --jobs %-7s wall %.2f, CPU %.2f\n' "$jobs" \
            "$(awk -v a="$(median <"$work/new-jobs-$jobs.wall")" -v b="$(median <"$work/ref-jobs-$jobs.wall")" 'BEGIN { print a / b }')" \
            "$(awk -v a="$(median <"$work/new-jobs-$jobs.cpu")" -v b="$(median <"$work/ref-jobs-$jobs.cpu")" 'BEGIN { print a / b }')"
    done
fi
exit $status
