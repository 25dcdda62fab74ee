#!/usr/bin/env bash
# End-to-end timing of "normvals batch": generates 100,000 and 1,000,000 cases,
# runs the batch on each under /usr/bin/time -v and reports wall time, CPU time,
# lines per second and peak memory. Checks that every case is accounted for:
# the output's line numbers run through every input line, in order.
#
#   bench/batch_e2e.sh [path/to/normvals] [work directory]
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

status=0
for n in 100000 1000000; do
    in=$work/cases-$n.csv
    out=$work/results-$n.csv
    generate "$n" 1 >"$in"
    rm -f "$out"
    set +e
    /usr/bin/time -v "$exe" batch "$in" -o "$out" 2>"$work/time-$n.txt"
    rc=$?
    set -e
    field() { grep -F "$1" "$work/time-$n.txt" | sed 's/.*: //'; }
    wall=$(field "Elapsed (wall clock)")
    user=$(field "User time (seconds)")
    sys=$(field "System time (seconds)")
    rss=$(field "Maximum resident set size")
    seconds=$(awk -v w="$wall" 'BEGIN { k = split(w, p, ":"); s = 0;
        for (i = 1; i <= k; i++) s = s * 60 + p[i]; print s }')
    # Every input line 2..n+1 once, in order (a case with several norm rows
    # repeats its line number on consecutive output lines).
    check=$(awk -F, -v n="$n" 'NR == 1 { next }
        { if ($1 != last) { if ($1 != last + 1 && last != 0) bad++; cases++; last = $1 }
          if ($6 == "ok") ok++; else if ($6 == "no norm") none++; else err++ }
        NR == 2 && $1 != 2 { bad++ }
        END { printf "%d %d %d %d %d %d", cases, last, bad, ok, none, err }' "$out")
    read -r cases last bad ok none err <<<"$check"
    printf '%8d lines: exit %d, wall %.2f s (%.0f lines/s), CPU %.2f s (%.0f lines/s), peak RSS %.1f MB\n' \
        "$n" "$rc" "$seconds" "$(awk -v n="$n" -v s="$seconds" 'BEGIN { print n / s }')" \
        "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" \
        "$(awk -v n="$n" -v u="$user" -v s="$sys" 'BEGIN { print n / (u + s) }')" \
        "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
    printf '          output: %d cases (last line %d), %d gaps; rows ok %d, no norm %d, error %d\n' \
        "$cases" "$last" "$bad" "$ok" "$none" "$err"
    if [[ $rc -ne 0 || $cases -ne $n || $last -ne $((n + 1)) || $bad -ne 0 ]]; then
        echo "batch_e2e: FAILED: not every case is accounted for" >&2
        status=1
    fi
done
exit $status
