#!/usr/bin/env bash
# End-to-end timing of "normvals batch": generates 100,000 and 1,000,000 cases,
# runs the batch on each to a file under /usr/bin/time -v, with --jobs 1 and
# with the default number of jobs, REPEAT times each (default 3), and reports
# the median wall time, CPU time, lines per second and peak memory, and the
# load average before each run. Checks that every case is accounted for: the
# output's line numbers run through every input line, in order.
#
#   bench/batch_e2e.sh [path/to/normvals] [work directory]      (env REPEAT=N)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe=${1:-$root/build/cli/normvals}
work=${2:-$(mktemp -d)}
[[ -x $exe ]] || { echo "batch_e2e: no executable at $exe (build first)" >&2; exit 2; }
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

repeat=${REPEAT:-3}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

status=0
for n in 100000 1000000; do
    in=$work/cases-$n.csv
    out=$work/results-$n.csv
    generate "$n" 1 >"$in"
    for jobs in 1 default; do
        walls=() cpus=() rsss=() loads=()
        for ((r = 1; r <= repeat; r++)); do
            rm -f "$out"
            loads+=("$(cut -d' ' -f1 /proc/loadavg)")
            args=(batch "$in" -o "$out")
            [[ $jobs == default ]] || args+=(--jobs "$jobs")
            set +e
            /usr/bin/time -v "$exe" "${args[@]}" 2>"$work/time-$n.txt"
            rc=$?
            set -e
            field() { grep -F "$1" "$work/time-$n.txt" | sed 's/.*: //'; }
            wall=$(field "Elapsed (wall clock)")
            walls+=("$(awk -v w="$wall" 'BEGIN { k = split(w, p, ":"); s = 0;
                for (i = 1; i <= k; i++) s = s * 60 + p[i]; print s }')")
            cpus+=("$(awk -v u="$(field "User time (seconds)")" -v s="$(field "System time (seconds)")" \
                'BEGIN { print u + s }')")
            rsss+=("$(field "Maximum resident set size")")
            # Every input line 2..n+1 once, in order (a case with several norm
            # rows repeats its line number on consecutive output lines).
            check=$(awk -F, -v n="$n" 'NR == 1 { next }
                { if ($1 != last) { if ($1 != last + 1 && last != 0) bad++; cases++; last = $1 } }
                NR == 2 && $1 != 2 { bad++ }
                END { printf "%d %d %d", cases, last, bad }' "$out")
            read -r cases last bad <<<"$check"
            if [[ $rc -ne 0 || $cases -ne $n || $last -ne $((n + 1)) || $bad -ne 0 ]]; then
                echo "batch_e2e: FAILED (--jobs $jobs): not every case is accounted for" \
                     "(exit $rc, $cases cases, last line $last, $bad gaps)" >&2
                status=1
            fi
        done
        wall=$(printf '%s\n' "${walls[@]}" | median)
        cpu=$(printf '%s\n' "${cpus[@]}" | median)
        rss=$(printf '%s\n' "${rsss[@]}" | median)
        printf '%8d lines, --jobs %-7s median of %d: wall %.2f s (%.0f lines/s), CPU %.2f s, peak RSS %.1f MB; walls %s; load before %s\n' \
            "$n" "$jobs" "$repeat" "$wall" "$(awk -v n="$n" -v s="$wall" 'BEGIN { print n / s }')" \
            "$cpu" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "${walls[*]}" "${loads[*]}"
    done
done
exit $status
